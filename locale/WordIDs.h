// WordIDs.h - the ids of the game's localised texts.
//
// Labels in the scenes and the few texts read from code (the IQ summary, the speech of story
// level 18) name their text by one of these ids; the localisation data keys its texts by the
// same names and values. The values have gaps (24 to 28, 50, 53): they are stored in scenes
// and must not be renumbered. The texts of the
// level UI, the tutorial, the rating panel and the ad and leaderboard screens start at 200.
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
    // Zero is a real id, not a "none" value: a value-initialised WordIDs is LOADING, and WordIndex
    // gives it position 0.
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
    // The spelling is part of the lookup: WordIDFromName compares whole names exactly, so a rename
    // has to be made here, in the kWordIDs row and in the data that uses the name, all together.
    LV_HOW_PLAY_TimeoOurtID = 19,
    MAIN_MENU_play = 20,
    MAIN_MENU_story = 21,
    MAIN_MENU_PhysicsID = 22,
    MAIN_MENU_Lucky = 23,
    // Values and array positions part here. Values 0 to 23 equal their index in kWordIDs, but 29
    // sits at index 24 because 24 to 28 are unused. Indexing a per-word table by the raw value
    // would pick the wrong entry from here on.
    UI_LEVEL_you_need = 29,
    UI_LEVEL_Continued = 30,
    UI_LEVEL_getKey = 31,
    MAIN_MENU_FreeKey = 32,
    LanguageID = 33,
    OptionsID = 34,
    // Letter case differs between neighbouring names (IQ_story, IQ_Physics), and the lookup keeps
    // to it: WordIDFromName("IQ_Story") finds nothing.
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
    // With 50 unused as well, the distance between value and index grows to 6: value 51 is at
    // index 45.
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
    // The largest jump: 62 is at index 55 and 200 at index 56. A test that a number lies between
    // the lowest and highest id therefore doesn't prove it is an id; WordIndex does.
    UI_LEVEL_ChooseFirst = 200,
    UI_LEVEL_WatchFirst = 201,
    UI_LEVEL_TapWhoDies = 202,
    UI_LEVEL_BackToMenu = 203,
    UI_LEVEL_Paused = 204,
    UI_LEVEL_Resume = 205,
    UI_LEVEL_Home = 206,
    UI_LEVEL_Combo = 207,
    UI_LEVEL_Highest = 208,
    UI_LEVEL_Next = 209,
    UI_LEVEL_NoThanks = 210,
    UI_LEVEL_Skip = 211,
    UI_LEVEL_Level = 212,
    UI_Retry = 213,
    RATE_Thanks = 214,
    RATE_Ok = 215,
    RATE_Enjoying = 216,
    RATE_Later = 217,
    LV_HOW_PLAY_WhoDies = 218,
    LV_HOW_PLAY_WellDone = 219,
    LV_HOW_PLAY_FirstStory = 220,
    AD_PlayFree = 221,
    AD_Tagline = 222,
    // This name is the beginning of AD_Tagline, which stands earlier in the array. The lookup
    // compares complete names, so "AD_Tag" passes over that row and gives 223.
    AD_Tag = 223,
    AD_RewardEarned = 224,
    AD_WatchToEnd = 225,
    AD_Privacy = 226,
    AD_ConsentAsk = 227,
    AD_Decline = 228,
    AD_Accept = 229,
    AD_Banner = 230,
    BOARD_NoScores = 231,
    BOARD_Offline = 232,
    SAVE_Failing = 233,
    SAVE_FreeSpace = 234,
    MAIN_MENU_KeyAfter = 235,
    // A prefix doesn't mark a value range. UI_LEVEL_ ids are found at 10, 11, 29 to 31, 57 to 59,
    // 200 to 212, 236 and 263, so a group can't be selected by comparing values.
    UI_LEVEL_NewHighest = 236,
    BOARD_Scores = 237,
    BOARD_StoryCombo = 238,
    BOARD_LuckyCombo = 239,
    BOARD_PhysicsCombo = 240,
    BOARD_StoryIQ = 241,
    BOARD_PhysicIQ = 242,
    BOARD_StoryIQNone = 243,
    BOARD_PhysicIQNone = 244,
    BOARD_Close = 245,
    // Another gap, 246 to 259, comes before this id; 245 is at index 101 and 260 at index 102.
    MAIN_MENU_ReducedMotion = 260,
    MAIN_MENU_ClearMarkers = 261,
    MAIN_MENU_BigTargets = 262,
    // A new id needs an unused value, a row in kWordIDs and a larger array size. Without the row,
    // WordIndex answers nullopt for it. With the size raised but no row, the spare element becomes
    // LOADING with an empty name, and WordIDFromName("") would return LOADING. Two enumerators
    // with one value would compile, yet both would resolve to the first matching row.
    UI_LEVEL_WatchAgain = 263,
};

/// A text id with its name as spelled in the enum.
struct WordName {
    // Kept in the row because the position alone doesn't give the value; WordIndex searches on
    // this field.
    WordIDs id;
    // Views a string literal in kWordIDs, so a name handed out by ToName stays valid for the whole
    // run.
    std::string_view name;
};

/// Every text id, in declaration order.
inline constexpr std::array<WordName, 106> kWordIDs{{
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
    {WordIDs::UI_LEVEL_ChooseFirst, "UI_LEVEL_ChooseFirst"},
    {WordIDs::UI_LEVEL_WatchFirst, "UI_LEVEL_WatchFirst"},
    {WordIDs::UI_LEVEL_TapWhoDies, "UI_LEVEL_TapWhoDies"},
    {WordIDs::UI_LEVEL_BackToMenu, "UI_LEVEL_BackToMenu"},
    {WordIDs::UI_LEVEL_Paused, "UI_LEVEL_Paused"},
    {WordIDs::UI_LEVEL_Resume, "UI_LEVEL_Resume"},
    {WordIDs::UI_LEVEL_Home, "UI_LEVEL_Home"},
    {WordIDs::UI_LEVEL_Combo, "UI_LEVEL_Combo"},
    {WordIDs::UI_LEVEL_Highest, "UI_LEVEL_Highest"},
    {WordIDs::UI_LEVEL_Next, "UI_LEVEL_Next"},
    {WordIDs::UI_LEVEL_NoThanks, "UI_LEVEL_NoThanks"},
    {WordIDs::UI_LEVEL_Skip, "UI_LEVEL_Skip"},
    {WordIDs::UI_LEVEL_Level, "UI_LEVEL_Level"},
    {WordIDs::UI_Retry, "UI_Retry"},
    {WordIDs::RATE_Thanks, "RATE_Thanks"},
    {WordIDs::RATE_Ok, "RATE_Ok"},
    {WordIDs::RATE_Enjoying, "RATE_Enjoying"},
    {WordIDs::RATE_Later, "RATE_Later"},
    {WordIDs::LV_HOW_PLAY_WhoDies, "LV_HOW_PLAY_WhoDies"},
    {WordIDs::LV_HOW_PLAY_WellDone, "LV_HOW_PLAY_WellDone"},
    {WordIDs::LV_HOW_PLAY_FirstStory, "LV_HOW_PLAY_FirstStory"},
    {WordIDs::AD_PlayFree, "AD_PlayFree"},
    {WordIDs::AD_Tagline, "AD_Tagline"},
    {WordIDs::AD_Tag, "AD_Tag"},
    {WordIDs::AD_RewardEarned, "AD_RewardEarned"},
    {WordIDs::AD_WatchToEnd, "AD_WatchToEnd"},
    {WordIDs::AD_Privacy, "AD_Privacy"},
    {WordIDs::AD_ConsentAsk, "AD_ConsentAsk"},
    {WordIDs::AD_Decline, "AD_Decline"},
    {WordIDs::AD_Accept, "AD_Accept"},
    {WordIDs::AD_Banner, "AD_Banner"},
    {WordIDs::BOARD_NoScores, "BOARD_NoScores"},
    {WordIDs::BOARD_Offline, "BOARD_Offline"},
    {WordIDs::SAVE_Failing, "SAVE_Failing"},
    {WordIDs::SAVE_FreeSpace, "SAVE_FreeSpace"},
    {WordIDs::MAIN_MENU_KeyAfter, "MAIN_MENU_KeyAfter"},
    {WordIDs::UI_LEVEL_NewHighest, "UI_LEVEL_NewHighest"},
    {WordIDs::BOARD_Scores, "BOARD_Scores"},
    {WordIDs::BOARD_StoryCombo, "BOARD_StoryCombo"},
    {WordIDs::BOARD_LuckyCombo, "BOARD_LuckyCombo"},
    {WordIDs::BOARD_PhysicsCombo, "BOARD_PhysicsCombo"},
    {WordIDs::BOARD_StoryIQ, "BOARD_StoryIQ"},
    {WordIDs::BOARD_PhysicIQ, "BOARD_PhysicIQ"},
    {WordIDs::BOARD_StoryIQNone, "BOARD_StoryIQNone"},
    {WordIDs::BOARD_PhysicIQNone, "BOARD_PhysicIQNone"},
    {WordIDs::BOARD_Close, "BOARD_Close"},
    {WordIDs::MAIN_MENU_ReducedMotion, "MAIN_MENU_ReducedMotion"},
    {WordIDs::MAIN_MENU_ClearMarkers, "MAIN_MENU_ClearMarkers"},
    {WordIDs::MAIN_MENU_BigTargets, "MAIN_MENU_BigTargets"},
    {WordIDs::UI_LEVEL_WatchAgain, "UI_LEVEL_WatchAgain"},
}};

/// Position of `id` in kWordIDs; nullopt for a value outside the enum.
constexpr std::optional<std::size_t> WordIndex(WordIDs id) {
    // A linear search of at most 106 rows, needed because the gaps rule out using the value as the
    // index: value 200 is found at i = 56.
    for (std::size_t i = 0; i < kWordIDs.size(); ++i) {
        // The first row can give 0, so callers must test the optional itself and not the number
        // inside it.
        if (kWordIDs[i].id == id) return i;
    }
    // Reached by a number cast to WordIDs that has no row, such as 24, 50 or -1.
    return std::nullopt;
}

/// The enum name of `id`, e.g. "IQ_story"; "" for a value outside the enum.
constexpr std::string_view ToName(WordIDs id) {
    // Resolving the index first means an unknown value never reaches the array access below.
    const auto index = WordIndex(id);
    // The empty view has a null data() pointer, so it must not be passed on as a C string.
    return index ? kWordIDs[*index].name : std::string_view{};
}

/// The id whose enum name is exactly `name` (case-sensitive); nullopt when none is.
constexpr std::optional<WordIDs> WordIDFromName(std::string_view name) {
    // Walks the same array as WordIndex, so for the rows listed here ToName and WordIDFromName are
    // inverse to each other.
    for (const auto& entry : kWordIDs) {
        if (entry.name == name) return entry.id;
    }
    // An empty name also ends here, since no row has one.
    return std::nullopt;
}

}  // namespace pelmora
