// Uimanager: the level scene's UI controller.
//
// It opens the choice phase when the level script has staged its opening, runs the hourglass
// that lowers the win reward while the player hesitates, hands Play to Managerlv, watches for
// the first recorded death, shows the verdict `timedelay` seconds later, and offers the ways
// on: the next level for 5 keys or a rewarded video, home, and the pause panel.
#pragma once

#include "platform/engine.h"
#include "seams/LevelFlow.h"

namespace pelmora {

class Animator;

class Uimanager : public Component, public LevelUiLink {
  public:
    /// The scene's level UI, set when it is created.
    static Ref<Uimanager> instance;

    // ---- choice and verdict ----------------------------------------------------------
    bool isChoose = true;          ///< marker taps select only while true
    Ref<GameObject> chosedObject;  ///< the character of the selected marker
    Ref<GameObject> dieObject;     ///< the first candidate that died (written by characters)
    bool callResult = true;        ///< true until the verdict has been scheduled
    float timedelay = 5;           ///< seconds from the first death to the verdict
    /// Seconds from Play to a "nobody died" verdict when no candidate has died by then, so a
    /// choreography in which nobody dies still ends the level. Longer than any level's
    /// choreography plus its `timedelay`; scenes whose play is short may lower it.
    float noDeathDelay = 60;
    int keyACount = 10;       ///< keys a win pays; lowered by the hourglass
    bool exitDelay = false;   ///< set by Play: stops the hourglass
    int checkValueLevel = 0;  ///< per-scene number read by characters and the camera rig

    Ref<GameObject> playBtn;        ///< Play; child 2 is a pointing hint
    Ref<GameObject> notSeleted;     ///< "choose a character first" notice
    Ref<GameObject> panelResult;    ///< result panel with a child "PanelTrue"
    Ref<Animator> aminresul;        ///< the result panel's animator ("win", "fall")
    Ref<GameObject> bntWin;         ///< the result panel's next-level button
    Ref<GameObject> key;            ///< key counter: child 2 label, child "dong ho cat"
    Ref<GameObject> showStoryInfo;  ///< "watch the story" banner; child 0 is its label
    Ref<GameObject> howPlay;        ///< "tap a character" hint; child 0 is its label

    // ---- HUD ---------------------------------------------------------------------------
    Ref<GameObject> startText;         ///< label shown as the countdown begins
    Ref<GameObject> txtCoins;          ///< key balance display; child 2 is its label
    Ref<GameObject> btnAdsWatch;       ///< continue by rewarded video
    Ref<GameObject> mainmenuPanel;     ///< pause panel
    Ref<GameObject> paneInfoBackHome;  ///< notice on the way home
    Ref<GameObject> sound;             ///< template of the sound director
    Ref<GameObject> replayBar;         ///< speed, skip and home while a reveal is watched again
    Ref<GameObject> btnWatchAgain;     ///< the result panel's "Watch again"

    void Fields(FieldVisitor& v) override;
    /// The button handlers, reached by the buttons' scene listeners.
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // LevelUiLink: what characters and props read and write.
    Ref<GameObject>& DieObject() override { return dieObject; }
    int CheckValueLevel() const override { return checkValueLevel; }
    void SetChoose(bool open) override { isChoose = open; }
    void CompleteOpening() override { OnOnCompleteStartStory(); }

    // ---- choice and verdict ----------------------------------------------------------
    /// Opens the choice phase (level scripts call it when their opening is over).
    void OnOnCompleteStartStory();
    /// The choice-phase opening: hints, key counter, then the marker introduction.
    Routine DelayEffctDelay();
    /// The Play button.
    void OnClickStart();
    /// Hides the "choose first" notice.
    void OnHideSelected();
    /// Flashes the "watch the story" banner (a tap while the choice is closed).
    Routine NotChoiseWatchStory();
    /// Compares the pick with the first death and shows the verdict.
    void OnResult();
    /// Play ran its course without a candidate's death: the verdict comes now, and no pick wins.
    void OnNoDeath();
    Routine EnResult(bool isTrue);
    Routine EnResultSelectLevel(bool isTrue);
    Routine DelayShowFixOffline(bool isTrue);
    /// True once OnResult has run in this scene.
    bool verdictShown() const { return verdictShown_; }
    /// The verdict OnResult computed (meaningful once verdictShown()).
    bool lastVerdict() const { return lastVerdict_; }

    // ---- HUD ---------------------------------------------------------------------------
    /// The hourglass countdown of the win reward.
    Routine OndelayTiemkey();
    /// Sets the balance label to "COIN".
    void UpdatValue();
    /// The next-level button: 5 keys.
    void OnNeckLevel();
    Routine DelayShowbtn();
    /// Hides the banner ad and hands out the next level.
    void DelayOnNext();
    /// Continue by rewarded video.
    void WatchADStoNext();
    /// The home button.
    void OnBackTomainmenu();
    /// Opens (true) or closes the pause panel; game time stops while it is open.
    void OnOpenMainmenuPanel(bool show);
    /// Time scale 1 when `run`, else 0.
    void ADStime(bool run);
    Routine menuMove();
    void OpenHowPaly();
    /// "Watch again": the reveal replayed from the Play press, in slow motion.
    void WatchAgain();
    /// Half speed and normal speed in turn.
    void ReplaySpeed();
    /// Ends a replay (the player's store comes back) and goes home.
    void LeaveReplay();

    /// The hourglass object of the key counter ("dong ho cat").
    GameObject* Hourglass() const;
    /// The device's Back key: opens the pause panel, or closes it when it is open.
    void OnBackKey();
    /// Gives the next-level button its usable or greyed look, with the reason under it when
    /// the balance cannot pay for it.
    void RefreshNextButton();
    /// The name a player reads for a character object ("playerDance" reads "Dance").
    static std::string ShownName(const GameObject* character);

  private:
    void PlaySound(const char* name);
    /// Fills the result panel's headline and who-died lines for the verdict.
    void ShowVerdict(bool isTrue);
    bool verdictShown_ = false;
    bool lastVerdict_ = false;
};

}  // namespace pelmora
