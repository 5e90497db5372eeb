// WordIDs.h - the ids of the game's localised texts.
//
// Labels in the scenes and the few texts read from code (the IQ summary, the speech of story
// level 18) name their text by one of these ids; the localisation data keys its texts by the
// same names and values. The values have gaps (24 to 28, 50, 53): they are stored in scenes
// and must not be renumbered.
//
// Dependencies: standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pelmora {

/// The id of one localised text.
enum class WordIDs : int {
    LOADING = 0,
    WatchstoryID = 1,
    PelmoraID = 2,
    ClicktoselectapersonID = 3,
    StartID = 4,
    ThatrighthediedfirstID = 5,
    LV_HOW_PLAY_how_to_play = 6,
    LV_HOW_PLAY_Wait_show = 7,
    LV_HOW_PLAY_choose = 8,
    LV_HOW_PLAY_play_btn = 9,
    UI_LEVEL_correct = 10,
    UI_LEVEL_Wrong = 11,
    MESS_LV_34WhowilldieID = 12,
    MESS_LV_18_hey = 13,
    MESS_LV_18_IhavemoneyID = 14,
    MESS_SorryID = 15,
    OBJECT_libraryID = 16,
    OBJECT_BusStopID = 17,
    OBJECT_OfficeID = 18,
    LV_HOW_PLAY_TimeoOurtID = 19,
    MAIN_MENU_play = 20,
    MAIN_MENU_story = 21,
    MAIN_MENU_PhysicsID = 22,
    MAIN_MENU_Lucky = 23,
    UI_LEVEL_you_need = 29,
    UI_LEVEL_Continued = 30,
    UI_LEVEL_getKey = 31,
    MAIN_MENU_FreeKey = 32,
    LanguageID = 33,
    OptionsID = 34,
    IQ_story = 35,
    IQ_Physics = 36,
    IQ_Correct = 37,
    IQ_false = 38,
    IQ_YourIQ = 39,
    IQ_infor1 = 40,
    IQ_info80 = 41,
    IQ_info110 = 42,
    IQ_info130 = 43,
    IQ_info140 = 44,
    RATE_ID = 45,
    UnlockID = 46,
    SelectlevelID = 47,
    GET300KEY = 48,
    Playwithoutinternet = 49,
    Unlockphysicmode = 51,
    Unlockluckymode = 52,
    Leaderboardsid = 54,
    MESS_LV_2_forgot = 55,
    MESS_LV_2_done = 56,
    UI_LEVEL_FirstToDie = 57,
    UI_LEVEL_YourPick = 58,
    UI_LEVEL_Nobody = 59,
    MAIN_MENU_Sound = 60,
    MAIN_MENU_PhysicsLocked = 61,
    MAIN_MENU_LuckyLocked = 62,
};

/// A text id with its name as spelled in the enum.
struct WordName {
    WordIDs id;
    std::string_view name;
};

/// Every text id, in declaration order.
inline constexpr std::array<WordName, 56> kWordIDs{{
    {WordIDs::LOADING, "LOADING"},
    {WordIDs::WatchstoryID, "WatchstoryID"},
    {WordIDs::PelmoraID, "PelmoraID"},
    {WordIDs::ClicktoselectapersonID, "ClicktoselectapersonID"},
    {WordIDs::StartID, "StartID"},
    {WordIDs::ThatrighthediedfirstID, "ThatrighthediedfirstID"},
    {WordIDs::LV_HOW_PLAY_how_to_play, "LV_HOW_PLAY_how_to_play"},
    {WordIDs::LV_HOW_PLAY_Wait_show, "LV_HOW_PLAY_Wait_show"},
    {WordIDs::LV_HOW_PLAY_choose, "LV_HOW_PLAY_choose"},
    {WordIDs::LV_HOW_PLAY_play_btn, "LV_HOW_PLAY_play_btn"},
    {WordIDs::UI_LEVEL_correct, "UI_LEVEL_correct"},
    {WordIDs::UI_LEVEL_Wrong, "UI_LEVEL_Wrong"},
    {WordIDs::MESS_LV_34WhowilldieID, "MESS_LV_34WhowilldieID"},
    {WordIDs::MESS_LV_18_hey, "MESS_LV_18_hey"},
    {WordIDs::MESS_LV_18_IhavemoneyID, "MESS_LV_18_IhavemoneyID"},
    {WordIDs::MESS_SorryID, "MESS_SorryID"},
    {WordIDs::OBJECT_libraryID, "OBJECT_libraryID"},
    {WordIDs::OBJECT_BusStopID, "OBJECT_BusStopID"},
    {WordIDs::OBJECT_OfficeID, "OBJECT_OfficeID"},
    {WordIDs::LV_HOW_PLAY_TimeoOurtID, "LV_HOW_PLAY_TimeoOurtID"},
    {WordIDs::MAIN_MENU_play, "MAIN_MENU_play"},
    {WordIDs::MAIN_MENU_story, "MAIN_MENU_story"},
    {WordIDs::MAIN_MENU_PhysicsID, "MAIN_MENU_PhysicsID"},
    {WordIDs::MAIN_MENU_Lucky, "MAIN_MENU_Lucky"},
    {WordIDs::UI_LEVEL_you_need, "UI_LEVEL_you_need"},
    {WordIDs::UI_LEVEL_Continued, "UI_LEVEL_Continued"},
    {WordIDs::UI_LEVEL_getKey, "UI_LEVEL_getKey"},
    {WordIDs::MAIN_MENU_FreeKey, "MAIN_MENU_FreeKey"},
    {WordIDs::LanguageID, "LanguageID"},
    {WordIDs::OptionsID, "OptionsID"},
    {WordIDs::IQ_story, "IQ_story"},
    {WordIDs::IQ_Physics, "IQ_Physics"},
    {WordIDs::IQ_Correct, "IQ_Correct"},
    {WordIDs::IQ_false, "IQ_false"},
    {WordIDs::IQ_YourIQ, "IQ_YourIQ"},
    {WordIDs::IQ_infor1, "IQ_infor1"},
    {WordIDs::IQ_info80, "IQ_info80"},
    {WordIDs::IQ_info110, "IQ_info110"},
    {WordIDs::IQ_info130, "IQ_info130"},
    {WordIDs::IQ_info140, "IQ_info140"},
    {WordIDs::RATE_ID, "RATE_ID"},
    {WordIDs::UnlockID, "UnlockID"},
    {WordIDs::SelectlevelID, "SelectlevelID"},
    {WordIDs::GET300KEY, "GET300KEY"},
    {WordIDs::Playwithoutinternet, "Playwithoutinternet"},
    {WordIDs::Unlockphysicmode, "Unlockphysicmode"},
    {WordIDs::Unlockluckymode, "Unlockluckymode"},
    {WordIDs::Leaderboardsid, "Leaderboardsid"},
    {WordIDs::MESS_LV_2_forgot, "MESS_LV_2_forgot"},
    {WordIDs::MESS_LV_2_done, "MESS_LV_2_done"},
    {WordIDs::UI_LEVEL_FirstToDie, "UI_LEVEL_FirstToDie"},
    {WordIDs::UI_LEVEL_YourPick, "UI_LEVEL_YourPick"},
    {WordIDs::UI_LEVEL_Nobody, "UI_LEVEL_Nobody"},
    {WordIDs::MAIN_MENU_Sound, "MAIN_MENU_Sound"},
    {WordIDs::MAIN_MENU_PhysicsLocked, "MAIN_MENU_PhysicsLocked"},
    {WordIDs::MAIN_MENU_LuckyLocked, "MAIN_MENU_LuckyLocked"},
}};

/// Position of `id` in kWordIDs; nullopt for a value outside the enum.
constexpr std::optional<std::size_t> WordIndex(WordIDs id) {
    for (std::size_t i = 0; i < kWordIDs.size(); ++i) {
        if (kWordIDs[i].id == id) return i;
    }
    return std::nullopt;
}

/// The enum name of `id`, e.g. "IQ_story"; "" for a value outside the enum.
constexpr std::string_view ToName(WordIDs id) {
    const auto index = WordIndex(id);
    return index ? kWordIDs[*index].name : std::string_view{};
}

/// The id whose enum name is exactly `name` (case-sensitive); nullopt when none is.
constexpr std::optional<WordIDs> WordIDFromName(std::string_view name) {
    for (const auto& entry : kWordIDs) {
        if (entry.name == name) return entry.id;
    }
    return std::nullopt;
}

}  // namespace pelmora
