// UImanagerMain: the main menu. Shows the key balance and the three mode buttons with their
// lock state, keeps the chosen mode, and starts play: the very first Play of an install opens
// the tutorial scene "Story_How_Play", later ones ask the level catalogue for the next level of
// the chosen mode.
//
// A mode button's layout: child 0 its label, child 2 its lock overlay (whose child 2 is the
// watch-video badge and child 3 the other badge). A locked button is not usable; its overlay
// carries the unlock handler.
#pragma once

#include <string>

#include "locale/WordIDs.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "seams/LevelFlow.h"
#include "state/ModChose.h"

namespace pelmora {

class UImanagerMain : public Component, public MenuKeysLink {
  public:
    /// The live menu; empty outside "Main".
    static Ref<UImanagerMain> instance;
    /// The tutorial scene the first Play opens.
    static constexpr const char* kTutorialScene = "Story_How_Play";

    Ref<Text> coinsTxt;           ///< balance label
    Ref<Text> coinsAdd;           ///< "+N" label of added keys
    Ref<GameObject> gift;         ///< the free-key gift
    Ref<Button> btnStory;         ///< story mode
    Ref<Button> btnDominoMod;     ///< domino mode ("Physics")
    Ref<Button> btnStupid;        ///< troll mode ("Lucky")
    Ref<Button> btnPlaySelect;    ///< opens the level-select list
    Ref<Text> txtMode;            ///< the chosen mode's name
    Ref<GameObject> btnADS;       ///< watch an ad for keys
    Ref<Animator> animator;       ///< the menu's animator
    Ref<Text> notice;             ///< short notice (no level of a mode can be loaded); optional
    Ref<GameObject> scoresPanel;  ///< the scores panel (its RankScore); optional
    ModChose isMode = ModChose::story;
    std::string setNameLevel;  ///< the chosen mode's display name

    void Fields(FieldVisitor& v) override;
    /// Every control handler by name; "SetMode" and "TimeStop" take an int, "AnimationUI" a text.
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    /// Shows the catalogue's pending notice, once, for kNoticeSeconds of real time.
    void Update() override;
    static constexpr float kNoticeSeconds = 2.5f;
    Routine HideNotice();
    void OnDestroy() override;

    /// Unlocks the buttons of the modes the stored keys unlock, then sets their badges.
    void cHECKuNlOCK();
    /// Balance label = "COIN".
    void OnValueUpdat();
    /// Makes a mode button usable and drops its lock overlay.
    void SetBtn(Button& button);
    /// Shows the lock overlay's video badge when modes unlock by video, else the other badge.
    void SetBtnIsWatchVideo(Button& button);
    /// 1 story, 2 domino, 3 troll; any other code only rewrites the mode label.
    void SetMode(int code);
    /// Opens the level-select list on the chosen mode.
    void OnOpenSelectList();
    void Play();
    void LoadLvStory();
    void LoadLvDomino();
    void LoadLvCrz();
    /// Adds `keys` to "COIN" with the balance bounce; hides the ad button unless `bought`.
    Routine DelayAdd(int keys, bool bought);
    /// MenuKeysLink: DelayAdd(keys, true) as a routine of the menu.
    void AddKeysWithEffect(int keys) override { StartRoutine(DelayAdd(keys, true)); }
    void RateAPP();
    void OpenSetting();
    void OpenHowPlay();
    /// Opens the scores panel and has its RankScore fill it, sign in and report.
    void OpenScores();
    void UnlockDomino();
    void UnlockLucky();
    /// Resets the menu animator's triggers, then fires `trigger`.
    void AnimationUI(const std::string& trigger);
    /// Time scale 0 when `stop`, else 1.
    void TimeStop(bool stop);

  private:
    void StartLevel(ModChose mode);
    /// Shows for a moment how a locked mode unlocks.
    void ShowLockedReason(WordIDs reason);
};

}  // namespace pelmora
