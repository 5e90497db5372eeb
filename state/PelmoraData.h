// PelmoraData: the level catalogue. It knows the current mode, how many levels each mode
// has and in which order they are played, seeds the stored keys on a fresh install, and
// hands out the next level.
//
// Each mode's remaining play order is a file under "/SaveData/" of the data folder
// ("StoryLv.txt", "TrollLv.txt", "Level.txt"). Taking a level shortens the file; taking the
// last one refills it with a fresh shuffle at once (and finishing the story list unlocks
// domino, the domino list troll). A file that is missing, unreadable, not a list of names or
// empty when the menu asks for a level is rebuilt with a fresh shuffle of its mode; names that
// are not levels of the file's mode are dropped when a file is read.
//
// One catalogue lives for the whole run: a second one destroys its object when created, and
// the survivor is kept across scene loads. The loading screen sits on the same object.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "state/ModChose.h"
#include "state/levelDataList.h"

namespace pelmora {

class PelmoraData : public Component {
  public:
    /// The surviving catalogue; empty when there is none.
    static Ref<PelmoraData> instance;
    /// The current mode; story at start.
    static ModChose mod;
    /// True while the current level was opened from the level-select list.
    static bool isSelect;

    static inline const std::string pathFolder = "/SaveData/";
    static inline const std::string fileStory = "StoryLv.txt";
    static inline const std::string fileTroll = "TrollLv.txt";
    static inline const std::string fileDomino = "Level.txt";

    int countStoryLevel = 60;        ///< story levels
    int countStoryLevelTroll = 11;   ///< troll levels
    int countStoryLevelDomino = 40;  ///< domino levels
    /// Level numbers that open each mode's first list, in order (scene data; the story list
    /// may be replaced by the remote record's `levelLoadStory`).
    std::vector<int> setListLevelSroyFistOpen;
    std::vector<int> setListLevelTrollFistOpen;
    std::vector<int> setListLevelDominoFistOpen;

    levelDataList listLevel;  ///< the current mode's play order, in memory
    /// The mode `listLevel` belongs to. The class-wide `mod` may change (a menu tap) while a
    /// list is held, so the list is always saved to and handed out for its own mode.
    ModChose listMode = ModChose::story;
    bool fixManyToch = true;  ///< false while a level request is under way

    /// The catalogue: the surviving one, else one found in the scene, else a new object
    /// "PelmoraData" with this component.
    static PelmoraData* GetInstance(Engine& engine);

    void Fields(FieldVisitor& v) override;
    /// "Playlevel"; "LoadLevelOnMainPlay" with the mode as the integer argument.
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// True when "IS_NEW" is absent (presence alone counts, whatever its value).
    bool IsFirstOpen() const;
    /// Seeds the first-open keys and starts SetDatalevelFistPlay().
    void SetDataInfirstOpen();

    /// For the current mode: the file name when `takeTypefile`, else the scene name prefix;
    /// empty for a value outside the three modes.
    std::string GetFileName(bool takeTypefile) const;
    /// Writes `record` as compact JSON to "/SaveData/" + `fileName`. False (logged) on failure.
    bool Save(const levelDataList& record, const std::string& fileName);
    /// Replaces `listLevel` with the file's list when the file holds a valid one (names that
    /// are not levels of the file's mode dropped); otherwise leaves it and logs why. Returns
    /// true when the list was replaced.
    bool GetDatalevel(const std::string& nameFile);
    /// Builds and writes a mode's first list: the valid numbers of `first` in order, then the
    /// other numbers 1..`count` shuffled; each as `prefix` + number.
    void RanDumLv(std::vector<int> first, int count, const std::string& fileName,
                  const std::string& prefix);
    /// Waits 2 seconds, then writes the first lists of story, domino and troll.
    Routine SetDatalevelFistPlay();
    /// Stores the current list; when it is used up, unlocks the next mode (story unlocks
    /// domino, domino unlocks troll) and stores a fresh shuffle of the whole mode.
    void UpDateDataLevel();
    /// The menu's level request: loads `mode`'s list (rebuilding a broken or empty file),
    /// waits 0.15 seconds and hands out the next level. A request while one is under way only
    /// hides the banner.
    Routine LoadLevelOnMainPlay(ModChose mode);
    /// Starts LoadLevelOnMainPlay(mode) on this component.
    void StartLevelOnMainPlay(ModChose mode);
    /// Hands out and loads the next level of the current mode and counts it for analytics.
    /// Names whose scene is not in the content are skipped (each with one logged error) and
    /// the next existing level is handed out. When no level of the mode can be loaded nothing
    /// is taken from the order, the player gets a notice on the menu and is sent back to it;
    /// the result is then false.
    bool Playlevel();
    /// True when at least one level scene of `mode` is in the content.
    bool HasLoadableLevel(ModChose mode) const;
    /// The notice the main menu shows once (then clears): set when a request found no level
    /// of its mode that can be loaded; empty otherwise.
    static std::string pendingNotice;
    static inline const std::string kNoLevelNotice = "No level of this mode can be played yet";

    /// The scene name prefix and level count of `mode`; {"", 0} outside the three modes.
    static std::string PrefixOf(ModChose mode);
    int CountOf(ModChose mode) const;
    /// The file name of `mode`; empty outside the three modes.
    static std::string FileOf(ModChose mode);
    /// True when `name` is prefix + a level number of `mode` in plain decimal.
    bool IsLevelOf(ModChose mode, const std::string& name) const;

  private:
    std::vector<std::string> ShuffledLevels(ModChose mode);
    bool RebuildOrder(ModChose mode, const std::string& why);
    void StartLoading(const std::string& sceneName);
    void HideBannerAd();
    void NoLevelToPlay(ModChose mode);

    bool duplicate_ = false;
    /// The level orders' own random source, seeded from the run's seed: shuffling the lists
    /// never moves the draws a level scene makes (a level watched again replays the same).
    Random order_;
};

}  // namespace pelmora
