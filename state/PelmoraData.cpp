#include "state/PelmoraData.h"

#include <algorithm>
#include <optional>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "seams/ShellLinks.h"
#include "seams/Telemetry.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<PelmoraData> PelmoraData::instance;
ModChose PelmoraData::mod = ModChose::story;
bool PelmoraData::isSelect = false;
std::string PelmoraData::pendingNotice;

namespace {

bool ModeOfFile(const std::string& fileName, ModChose* mode) {
    if (fileName == PelmoraData::fileStory)
        *mode = ModChose::story;
    else if (fileName == PelmoraData::fileTroll)
        *mode = ModChose::troll;
    else if (fileName == PelmoraData::fileDomino)
        *mode = ModChose::domino;
    else
        return false;
    return true;
}

}  // namespace

PelmoraData* PelmoraData::GetInstance(Engine& engine) {
    if (instance) return instance.get();
    if (auto* found = engine.FindObjectOfType<PelmoraData>(true)) return found;
    GameObject* object = engine.CreateObject("PelmoraData");
    return object->AddComponent<PelmoraData>();
}

void PelmoraData::Fields(FieldVisitor& v) {
    v.Field("countStoryLevel", countStoryLevel);
    v.Field("countStoryLevelTroll", countStoryLevelTroll);
    v.Field("countStoryLevelDomino", countStoryLevelDomino);
    v.Field("setListLevelSroyFistOpen", setListLevelSroyFistOpen);
    v.Field("setListLevelTrollFistOpen", setListLevelTrollFistOpen);
    v.Field("setListLevelDominoFistOpen", setListLevelDominoFistOpen);
}

void PelmoraData::Messages(MessageTable& t) {
    t.On("Playlevel", [this] { Playlevel(); });
    t.On("LoadLevelOnMainPlay",
         [this](const MessageTable::Arg& a) { StartLevelOnMainPlay(ModChose(a.i)); });
}

void PelmoraData::Awake() {
    if (instance && instance != this) {
        // The catalogue of an earlier scene is still alive: this copy goes away.
        duplicate_ = true;
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    order_.Seed(engine().random().seed() * 0x9E3779B97F4A7C15ull + 1);
}

void PelmoraData::Start() {
    if (duplicate_) return;
    // Saves interrupted by a kill leave their temporary files behind; nothing reads them.
    for (const std::string& name : engine().data().RemoveStaleTemporaries(pathFolder))
        log().Info("PelmoraData: removed the unfinished save " + pathFolder + name);
    if (IsFirstOpen()) SetDataInfirstOpen();
    // A balance below zero (a damaged or hand-edited store) counts, and is stored, as none.
    PrefsStore& prefs = engine().prefs();
    if (prefs.HasKey(PrefsKeys::COIN) && prefs.GetInt(PrefsKeys::COIN) < 0) {
        log().Error("PelmoraData: stored " + std::string(PrefsKeys::COIN) + " " +
                    std::to_string(prefs.GetInt(PrefsKeys::COIN)) + " is negative; set to 0");
        prefs.SetInt(PrefsKeys::COIN, 0);
    }
}

void PelmoraData::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool PelmoraData::IsFirstOpen() const {
    return !engine().prefs().HasKey(PrefsKeys::IS_NEW);
}

void PelmoraData::SetDataInfirstOpen() {
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt(PrefsKeys::IS_NEW, 1);
    prefs.SetInt(PrefsKeys::IS_FIRST_STORY, 1);
    prefs.SetInt(PrefsKeys::IS_FIRST_DOMINO, 1);
    prefs.SetInt(PrefsKeys::COIN, RemoteFirstOpenCoins(engine()));
    prefs.SetInt(PrefsKeys::UNLOCKTROLL, 0);
    prefs.SetInt(PrefsKeys::UNLOCKDOMINO, 0);
    LocalTime now = engine().device().Now();
    prefs.SetInt(PrefsKeys::YEAR, now.year);
    prefs.SetInt(PrefsKeys::MONTH, now.month);
    prefs.SetInt(PrefsKeys::DAY, now.day);
    prefs.SetInt(PrefsKeys::HOUSE, now.hour);
    prefs.SetInt(PrefsKeys::MINUE, now.minute);
    prefs.SetInt(PrefsKeys::SECOND, now.second);
    StartRoutine(SetDatalevelFistPlay());
}

std::string PelmoraData::PrefixOf(ModChose mode) {
    switch (mode) {
        case ModChose::story:
            return "StoryLv";
        case ModChose::troll:
            return "TrollLv";
        case ModChose::domino:
            return "Level";
    }
    return {};
}

int PelmoraData::CountOf(ModChose mode) const {
    switch (mode) {
        case ModChose::story:
            return countStoryLevel;
        case ModChose::troll:
            return countStoryLevelTroll;
        case ModChose::domino:
            return countStoryLevelDomino;
    }
    return 0;
}

std::string PelmoraData::FileOf(ModChose mode) {
    switch (mode) {
        case ModChose::story:
            return fileStory;
        case ModChose::troll:
            return fileTroll;
        case ModChose::domino:
            return fileDomino;
    }
    return {};
}

std::string PelmoraData::GetFileName(bool takeTypefile) const {
    return takeTypefile ? FileOf(mod) : PrefixOf(mod);
}

bool PelmoraData::IsLevelOf(ModChose mode, const std::string& name) const {
    std::string prefix = PrefixOf(mode);
    if (prefix.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix))
        return false;
    std::string digits = name.substr(prefix.size());
    // Plain decimal: no sign, no leading zero, short enough to never overflow.
    if (digits.size() > 6 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    int n = std::stoi(digits);
    return n >= 1 && n <= CountOf(mode);
}

bool PelmoraData::Save(const levelDataList& record, const std::string& fileName) {
    if (fileName.empty()) {
        log().Error("PelmoraData: no play-order file for mode " + std::to_string(int(mod)));
        return false;
    }
    // A play-order file only ever holds levels of its own mode.
    if (ModChose mode; ModeOfFile(fileName, &mode))
        for (const std::string& name : record.dataLiveStory)
            if (!IsLevelOf(mode, name)) {
                log().Error("PelmoraData: not saving " + pathFolder + fileName + ": '" + name +
                            "' is not a level of its mode");
                return false;
            }
    std::string error;
    if (!engine().data().CreateFolder(pathFolder, &error) ||
        !engine().data().WriteText(pathFolder + fileName, record.ToJson(), &error)) {
        log().Error("PelmoraData: cannot save " + pathFolder + fileName + ": " + error);
        return false;
    }
    return true;
}

bool PelmoraData::GetDatalevel(const std::string& nameFile) {
    std::string path = pathFolder + nameFile;
    if (nameFile.empty() || !engine().data().Exists(path)) {
        log().Error("PelmoraData: play-order file " + path + " is missing");
        return false;
    }
    std::string error;
    std::optional<std::string> text = engine().data().ReadText(path, &error);
    levelDataList record;
    if (!text) {
        log().Error("PelmoraData: play-order file " + path + " cannot be read: " + error);
        return false;
    }
    if (!levelDataList::FromJson(*text, record, &error)) {
        log().Error("PelmoraData: play-order file " + path +
                    " is not a list of scene names: " + error);
        return false;
    }
    ModChose mode;
    if (ModeOfFile(nameFile, &mode)) {
        size_t before = record.dataLiveStory.size();
        std::erase_if(record.dataLiveStory,
                      [&](const std::string& name) { return !IsLevelOf(mode, name); });
        if (size_t dropped = before - record.dataLiveStory.size())
            log().Error("PelmoraData: play-order file " + path + ": dropped " +
                        std::to_string(dropped) + " name(s) that are not levels of its mode");
        listMode = mode;
    }
    listLevel = std::move(record);
    return true;
}

void PelmoraData::RanDumLv(std::vector<int> first, int count, const std::string& fileName,
                           const std::string& prefix) {
    // The configured opening is scene or remote data: keep only real, distinct level numbers.
    std::vector<bool> taken(size_t(std::max(count, 0)) + 1, false);
    std::vector<int> order;
    for (int n : first) {
        if (n < 1 || n > count || taken[size_t(n)]) {
            log().Error("PelmoraData: " + fileName + ": opening level " + std::to_string(n) +
                        " is not a new level 1.." + std::to_string(count) + "; skipped");
            continue;
        }
        taken[size_t(n)] = true;
        order.push_back(n);
    }
    std::vector<int> candidates;
    for (int n = 1; n <= count; ++n)
        if (!taken[size_t(n)]) candidates.push_back(n);
    while (!candidates.empty()) {
        int index = order_.Range(0, int(candidates.size()));
        order.push_back(candidates[size_t(index)]);
        candidates.erase(candidates.begin() + index);
    }
    // Built in a record of its own so a list a level request holds in memory is not touched.
    levelDataList record;
    for (int n : order) record.dataLiveStory.push_back(prefix + std::to_string(n));
    Save(record, fileName);
}

Routine PelmoraData::SetDatalevelFistPlay() {
    co_await Wait(2.0);
    RanDumLv(setListLevelSroyFistOpen, countStoryLevel, fileStory, "StoryLv");
    RanDumLv(setListLevelDominoFistOpen, countStoryLevelDomino, fileDomino, "Level");
    RanDumLv(setListLevelTrollFistOpen, countStoryLevelTroll, fileTroll, "TrollLv");
}

std::vector<std::string> PelmoraData::ShuffledLevels(ModChose mode) {
    std::vector<std::string> names;
    std::string prefix = PrefixOf(mode);
    for (int n = 1; n <= CountOf(mode); ++n) names.push_back(prefix + std::to_string(n));
    std::vector<std::string> shuffled;
    shuffled.reserve(names.size());
    while (!names.empty()) {
        int index = order_.Range(0, int(names.size()));
        shuffled.push_back(std::move(names[size_t(index)]));
        names.erase(names.begin() + index);
    }
    return shuffled;
}

void PelmoraData::UpDateDataLevel() {
    // The list in memory is saved to its own mode's file, whatever `mod` says by now.
    const ModChose mode = listMode;
    std::string file = FileOf(mode);
    if (file.empty()) {
        log().Error("PelmoraData: no play-order file for mode " + std::to_string(int(mode)));
        return;
    }
    levelDataList kept = listLevel;
    if (Save(listLevel, file)) {
        listLevel.dataLiveStory.clear();
        // Should the stored copy not read back, the list in memory is still the truth.
        if (!GetDatalevel(file)) listLevel = std::move(kept);
    }
    if (!listLevel.dataLiveStory.empty()) return;

    // The mode's list is used up: unlock the next mode and start a new shuffle.
    PrefsStore& prefs = engine().prefs();
    if (mode == ModChose::domino && prefs.GetInt(PrefsKeys::UNLOCKTROLL) == 0)
        prefs.SetInt(PrefsKeys::UNLOCKTROLL, 1);
    if (mode == ModChose::story && prefs.GetInt(PrefsKeys::UNLOCKDOMINO) == 0)
        prefs.SetInt(PrefsKeys::UNLOCKDOMINO, 1);
    listLevel.dataLiveStory = ShuffledLevels(mode);
    Save(listLevel, file);
}

bool PelmoraData::RebuildOrder(ModChose mode, const std::string& why) {
    log().Error("PelmoraData: play-order file " + pathFolder + FileOf(mode) + " " + why +
                "; writing a fresh shuffle");
    listLevel.dataLiveStory = ShuffledLevels(mode);
    listMode = mode;
    return Save(listLevel, FileOf(mode));
}

Routine PelmoraData::LoadLevelOnMainPlay(ModChose mode) {
    if (fixManyToch) {
        std::string file = FileOf(mode);
        if (file.empty()) {
            log().Error("PelmoraData: level request for unknown mode " + std::to_string(int(mode)));
            HideBannerAd();
            co_return;
        }
        if (!HasLoadableLevel(mode)) {
            // Nothing of this mode is in the content: the order is left alone.
            NoLevelToPlay(mode);
            HideBannerAd();
            co_return;
        }
        fixManyToch = false;
        listLevel.dataLiveStory.clear();
        mod = mode;
        // The request as written waits for a non-empty list; a missing, broken or empty file
        // would make it wait for ever, so such a file is rebuilt here.
        if (!GetDatalevel(file))
            RebuildOrder(mode, "cannot be used");
        else if (listLevel.dataLiveStory.empty())
            RebuildOrder(mode, "holds no level");
        auto storyListed = [this] { return !listLevel.dataLiveStory.empty(); };
        co_await WaitUntil(storyListed);
        co_await Wait(0.15);
        fixManyToch = true;
        // The menu may have switched mode during the wait (Play, then Domino at once): the
        // level handed out is still one of the mode this request was made for.
        mod = mode;
        Playlevel();
    }
    HideBannerAd();
}

void PelmoraData::StartLevelOnMainPlay(ModChose mode) {
    StartRoutine(LoadLevelOnMainPlay(mode));
}

bool PelmoraData::HasLoadableLevel(ModChose mode) const {
    std::string prefix = PrefixOf(mode);
    if (prefix.empty()) return false;
    for (int n = 1; n <= CountOf(mode); ++n)
        if (engine().SceneExists(prefix + std::to_string(n))) return true;
    return false;
}

void PelmoraData::NoLevelToPlay(ModChose mode) {
    log().Error("PelmoraData: no level of mode " + std::to_string(int(mode)) +
                " can be loaded: scene '" + PrefixOf(mode) + "1' to '" + PrefixOf(mode) +
                std::to_string(CountOf(mode)) +
                "' does not exist (content/scenes/); the player is sent back to the menu");
    pendingNotice = kNoLevelNotice;
    if (engine().activeSceneName() != "Main") engine().LoadScene("Main");
}

bool PelmoraData::Playlevel() {
    ModChose mode = mod;
    std::string file = FileOf(mode);
    if (file.empty()) {
        log().Error("PelmoraData: no level to hand out in mode " + std::to_string(int(mode)));
        return false;
    }
    // Checked before anything is taken from the order (or charged by the caller): a mode
    // with no scene at all would otherwise lose its whole order one retry at a time.
    if (!HasLoadableLevel(mode)) {
        NoLevelToPlay(mode);
        return false;
    }
    // A list held for another mode is left to its own file; this mode's list is read afresh.
    if (listMode != mode) listLevel.dataLiveStory.clear();
    if (listLevel.dataLiveStory.empty()) {
        // Only reached when the in-memory list was lost; the file (or a new shuffle) refills it.
        if (!GetDatalevel(file) || listLevel.dataLiveStory.empty())
            RebuildOrder(mode, "holds no level");
    }
    // Names whose scene this build lacks are passed over, so the player is offered the next
    // level that loads. A list used up by skipping is refilled with a fresh shuffle, which
    // holds a loadable level (checked above), so the loop ends.
    std::string sceneName;
    for (;;) {
        sceneName = listLevel.dataLiveStory.front();
        listLevel.dataLiveStory.erase(listLevel.dataLiveStory.begin());
        if (engine().SceneExists(sceneName)) break;
        log().Error("PelmoraData: scene '" + sceneName + "' does not exist (content/scenes/" +
                    sceneName + ".json); skipped in the play order");
        if (listLevel.dataLiveStory.empty()) UpDateDataLevel();
    }
    UpDateDataLevel();
    StartLoading(sceneName);

    PrefsStore& prefs = engine().prefs();
    std::string key = PrefsKeys::ModeSuffix(mode);
    int n = prefs.GetInt(key) + 1;
    prefs.SetInt(key, n);
    if (mode == ModChose::domino && n > countStoryLevelDomino + 1) {
        LogAnalyticsEvent(engine(), "PlayGain", "DominoAgain", std::to_string(n));
        return true;
    }
    if (mode == ModChose::story && n > countStoryLevel + 1) {
        LogAnalyticsEvent(engine(), "PlayGain", "storyAgain", std::to_string(n));
        return true;
    }
    TrackAnalyticsOnce(engine(), PrefsKeys::LevelEventFlag(mode, n));
    return true;
}

void PelmoraData::StartLoading(const std::string& sceneName) {
    // The loading screen on this object runs the load behind its progress bar; it answers the
    // message "LoadingLeve" with the scene name. Without one the scene loads directly.
    MessageTable::Arg arg;
    arg.s = sceneName;
    if (Component* screen = gameObject().GetComponentByName("LoadingLevel")) {
        MessageTable call("LoadingLeve", arg);
        screen->Messages(call);
        if (call.handled()) return;
    }
    // A stand-in screen registered under another name (tests, tools) answers the same message.
    if (gameObject().SendMessage("LoadingLeve", arg)) return;
    engine().LoadSceneAsync(sceneName);
}

void PelmoraData::HideBannerAd() {
    // A menu banner must not stay over the loading screen and the level. Before the ad
    // manager exists there is no banner to hide.
    if (auto* ads = FindLink<AdsLink>(engine())) ads->HideBanner();
}

}  // namespace pelmora
