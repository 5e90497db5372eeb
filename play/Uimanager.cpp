/*
 * Takes the level scene from its opening to its result and on to the next level or home.
 * DelayEffctDelay shows the hints and starts the marker registry's routine, OndelayTiemkey lowers
 * the win reward in keyACount, and OnClickStart closes the choice and arms the no-death timer. Two
 * paths lead to OnResult, Update once dieObject is set and OnNoDeath while it is empty; callResult
 * is the latch that lets just one of them through. OnResult then starts one of two panel routines,
 * or stops early during a replay. The key balance lives in the prefs under COIN and is read afresh
 * at each use.
 */
#include "play/Uimanager.h"

#include <cctype>
#include <string>

#include "economy/AddCoin.h"
#include "economy/WatcADSbutton.h"
#include "locale/Localization.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "play/EnamyChoseManager.h"
#include "play/Managerlv.h"
#include "play/ReplayDirector.h"
#include "seams/ShellLinks.h"
#include "services/ShellAccess.h"
#include "stage/LevelKit.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<Uimanager> Uimanager::instance;

namespace {
constexpr const char* kFirstDominoHint =
    "Who will die first if drop the ball down ? \n Tap to choose ";

// Cost of the next level in keys.
constexpr int kNextLevelCost = 5;

// The darker pair colours the verdict's text, the paler pair tints the panel image behind it.
const Color kRightColor{0.12f, 0.55f, 0.22f, 1};
const Color kWrongColor{0.80f, 0.16f, 0.16f, 1};
const Color kRightPanel{0.6f, 0.87f, 0.54f, 1};
const Color kWrongPanel{0.96f, 0.62f, 0.58f, 1};
const Color kGreyed{0.55f, 0.55f, 0.55f, 0.6f};
const Color kGreyedLabel{0.3f, 0.3f, 0.3f, 1};

// A null object, or one without an Image, is left alone, so callers can pass a ChildNamed result
// unchecked.
void SetImageColor(GameObject* object, Color color) {
    if (!object) return;
    if (auto* image = object->GetComponent<Image>()) image->color = color;
}
}  // namespace

// Object references are marked kOptional, so a scene may leave them out; the plain values are not.
// verdictShown_ and lastVerdict_ are not visited, since OnResult computes them.
void Uimanager::Fields(FieldVisitor& v) {
    v.Field("isChoose", isChoose);
    v.Field("chosedObject", chosedObject, kOptional);
    v.Field("dieObject", dieObject, kOptional);
    v.Field("callResult", callResult);
    v.Field("timedelay", timedelay);
    v.Field("noDeathDelay", noDeathDelay);
    v.Field("keyACount", keyACount);
    v.Field("exitDelay", exitDelay);
    v.Field("checkValueLevel", checkValueLevel);
    v.Field("playBtn", playBtn, kOptional);
    v.Field("notSeleted", notSeleted, kOptional);
    v.Field("panelResult", panelResult, kOptional);
    v.Field("aminresul", aminresul, kOptional);
    v.Field("bntWin", bntWin, kOptional);
    v.Field("key", key, kOptional);
    v.Field("showStoryInfo", showStoryInfo, kOptional);
    v.Field("howPlay", howPlay, kOptional);
    v.Field("startText", startText, kOptional);
    v.Field("txtCoins", txtCoins, kOptional);
    v.Field("btnAdsWatch", btnAdsWatch, kOptional);
    v.Field("mainmenuPanel", mainmenuPanel, kOptional);
    v.Field("paneInfoBackHome", paneInfoBackHome, kOptional);
    v.Field("sound", sound, kOptional);
    v.Field("replayBar", replayBar, kOptional);
    v.Field("btnWatchAgain", btnWatchAgain, kOptional);
}

// The scene's buttons reach these handlers by string, so a string must keep its exact spelling
// even if the method behind it is renamed. Where an argument is taken, any non-zero integer means
// true.
void Uimanager::Messages(MessageTable& t) {
    t.On("OnClickStart", [this] { OnClickStart(); });
    t.On("OnNeckLevel", [this] { OnNeckLevel(); });
    t.On("WatchADStoNext", [this] { WatchADStoNext(); });
    t.On("OnBackTomainmenu", [this] { OnBackTomainmenu(); });
    t.On("OnOpenMainmenuPanel",
         [this](const MessageTable::Arg& a) { OnOpenMainmenuPanel(a.i != 0); });
    t.On("ADStime", [this](const MessageTable::Arg& a) { ADStime(a.i != 0); });
    t.On("OpenHowPaly", [this] { OpenHowPaly(); });
    t.On("OnOnCompleteStartStory", [this] { OnOnCompleteStartStory(); });
    t.On("OnHideSelected", [this] { OnHideSelected(); });
    t.On("UpdatValue", [this] { UpdatValue(); });
    t.On("WatchAgain", [this] { WatchAgain(); });
    t.On("ReplaySpeed", [this] { ReplaySpeed(); });
    t.On("ReplaySkip", [this] { ReplayDirector::Of(engine()).SkipToVerdict(); });
    t.On("LeaveReplay", [this] { LeaveReplay(); });
}

void Uimanager::WatchAgain() {
    ReplayDirector& replay = ReplayDirector::Of(engine());
    std::string error;
    // A refused start is only logged; the result panel stays as it was.
    if (!replay.Start(&error)) log().Info("Uimanager: watch again: " + error);
}

void Uimanager::ReplaySpeed() {
    ReplayDirector& replay = ReplayDirector::Of(engine());
    // The threshold sits between the two speeds, which avoids testing floats for equality: 0.5 is
    // below 0.75 and becomes 1, while 1 becomes 0.5. The label below uses the same test on the new
    // value.
    replay.speed = replay.speed < 0.75f ? 1.0f : 0.5f;
    if (GameObject* label = ChildNamed(ChildNamed(replayBar.get(), "Speed"), "Label"))
        if (auto* text = label->GetComponent<Text>())
            text->text = replay.speed < 0.75f ? "x½" : "x1";
}

void Uimanager::LeaveReplay() {
    // The replay must end first, because stopping it brings back the player's own store before the
    // main scene loads.
    ReplayDirector::Of(engine()).Stop();
    OnBackTomainmenu();
}

void Uimanager::PlaySound(const char* name) {
    if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed(name);
}

GameObject* Uimanager::Hourglass() const {
    return ChildNamed(key.get(), "dong ho cat");
}

// ---- set-up ----------------------------------------------------------------------------

void Uimanager::Awake() {
    if (auto* lang = FindLink<MuteLink>(engine()))
        if (auto* audio = AudioOf(engine())) audio->SetGlobalPause(lang->IsMute());
    engine().time().targetFrameRate = 60;
    // Pausing sets the scale to 0, so the level resets it here rather than rely on what was left
    // behind.
    engine().time().timeScale = 1;
    isChoose = true;
    instance = this;
    // From here on RecordDeath and other users of LevelUi() can reach this object; OnDestroy
    // withdraws it again.
    LevelUi().Publish(*this, *this);
}

void Uimanager::Start() {
    keyACount = 10;
    Show(replayBar.get(), ReplayDirector::Of(engine()).replaying());
    // The balance shows from the level's first frame, not only once a verdict refreshes it.
    UpdatValue();
    if (FindLink<TutorialLink>(engine())) {
        // The tutorial drives this scene: no choice phase and no verdict check here.
        SetEnabled(false);
        if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
        return;
    }
    // The template is instantiated only when no sound director answers yet, so a second one is not
    // added beside it.
    if (!FindLink<SoundLink>(engine()) && sound) engine().Instantiate(*sound);
    // The level canvas needs no camera of its own: the engine draws every canvas through the
    // main camera, which is the rig's.
    if (CurrentMode() == ModChose::story) {
        // In story mode marker taps stay closed while the banner is up; OndelayTiemkey opens them
        // again.
        Show(showStoryInfo.get(), true);
        isChoose = false;
    }
    // Readiness is sampled once, at start; Update does not look at it again.
    if (auto* ads = FindLink<AdsLink>(engine())) Show(btnAdsWatch.get(), ads->IsRewardedReady());
}

void Uimanager::OnDestroy() {
    // Another instance may already have registered itself in Awake, so the static reference is
    // cleared only if it still points here.
    if (instance.get() == this) instance.Reset();
    LevelUi().Withdraw(*this);
}

// ---- choice and verdict ------------------------------------------------------------------

void Uimanager::OnOnCompleteStartStory() {
    StartRoutine(DelayEffctDelay());
}

Routine Uimanager::DelayEffctDelay() {
    PrefsStore& prefs = engine().prefs();
    // Without a manager the level counts as 0, which keeps the first-domino branch below from
    // being taken.
    int level = Managerlv::instance ? Managerlv::instance->ValueLevel : 0;
    if (CurrentMode() == ModChose::domino && prefs.GetInt(PrefsKeys::IS_FIRST_DOMINO) == 1 &&
        level == 1) {
        // The first domino level gets its own hint text and a longer lead-in: 3.5 seconds pass
        // before the common part, against 0.5 on the other branch.
        Show(howPlay.get(), true);
        SetLabel(ChildAt(howPlay.get(), 0), kFirstDominoHint);
        if (GameObject* hint = engine().Find("HowPlay")) {
            SetAnimatorEnabled(hint, true);
            engine().Destroy(hint, 8);
        }
        Ref<GameObject> dm = engine().Find("dm");
        co_await Wait(3);
        SetAnimatorEnabled(dm.get(), true);
        co_await Wait(0.5);
    } else {
        co_await Wait(0.5);
    }

    Show(showStoryInfo.get(), false);
    auto* prompt = gameObject().GetComponent<WatcADSbutton>();
    // The prompt's flag suppresses the hint here, but does not take back one the first-domino
    // branch has already shown.
    if (!(prompt && prompt->isHideButtonContinue)) Show(howPlay.get(), true);
    Show(key.get(), true);
    // The label matches the 10 that Start puts in keyACount. The hourglass stands still until
    // OndelayTiemkey starts its animator.
    SetLabel(ChildAt(key.get(), 2), "+10");
    SetAnimatorEnabled(Hourglass(), false);
    // The marker routine runs on the registry and is not awaited, so the five seconds below run
    // alongside it.
    if (auto* reg = EnamyChoseManager::instance.get()) reg->StartRoutine(reg->OndelayEndStory());

    co_await Wait(5);
    // OndelayTiemkey may have hidden the hint during the wait.
    if (IsShowing(howPlay.get())) Show(howPlay.get(), false);
}

void Uimanager::OnClickStart() {
    if (FindLink<TutorialLink>(engine())) return;
    // Without a pick the press only shows a notice for two seconds. Nothing else has changed by
    // then, so Play can be pressed again.
    if (!chosedObject) {
        Show(notSeleted.get(), true);
        Invoke("OnHideSelected", 2, [this] { OnHideSelected(); });
        return;
    }
    ReplayDirector::Of(engine()).Note(ReplayDirector::InputKind::Play);
    if (auto* m = Managerlv::instance.get()) m->OnPlay();
    // This timer is never cancelled. If a death has set dieObject or cleared callResult by the
    // time it fires, OnNoDeath returns at once.
    Invoke("OnNoDeath", noDeathDelay, [this] { OnNoDeath(); });
    Show(playBtn.get(), false);
    isChoose = false;
    if (auto* reg = EnamyChoseManager::instance.get()) reg->HideDierhImage();
    PlaySound("UIClick1");
    // Stops the countdown and so fixes the reward: pressing Play after three steps leaves
    // keyACount at 7.
    exitDelay = true;
    SetAnimatorEnabled(Hourglass(), false);
    if (key) StartRoutine(StepScale(&key->transform(), 5, 5, 0.02, {0.2f, 0.2f, 0.2f}, 0.0f));
    if (GameObject* d = engine().Find("Dieth(Clone)")) engine().Destroy(d);
}

void Uimanager::OnHideSelected() {
    if (IsShowing(notSeleted.get())) Show(notSeleted.get(), false);
}

Routine Uimanager::NotChoiseWatchStory() {
    Ref<GameObject> label = ChildAt(showStoryInfo.get(), 0);
    if (!label) co_return;
    Routine pop = StepScale(&label->transform(), 5, 5, 0.01, {0.2f, 0.2f, 0.2f});
    co_await pop;
    // Ten steps of 0.1 seconds flash for about a second. Even steps are red and odd ones white, so
    // the label ends white.
    for (int i = 0; i < 10; ++i) {
        SetLabelColor(label.get(), i % 2 == 0 ? Color::Red() : Color::White());
        co_await Wait(0.1);
    }
}

void Uimanager::Update() {
    // The first recorded death schedules the verdict once, whether or not Play was pressed.
    if (callResult && dieObject) {
        // The delay leaves time to watch the rest of the scene. With the default of 5, a death 3
        // seconds after Play gives the verdict at 8 seconds.
        Invoke("OnResult", timedelay, [this] { OnResult(); });
        callResult = false;
    }
    if (engine().device().BackKeyDown()) OnBackKey();
    // Keys fly in after a win, so whether Next can be paid changes while the panel is up.
    if (IsShowing(panelResult.get())) RefreshNextButton();
}

void Uimanager::OnBackKey() {
    // A replay takes the key first, so Back leaves it instead of opening the pause panel.
    if (ReplayDirector::Of(engine()).replaying()) {
        engine().device().ConsumeBackKey();
        LeaveReplay();
        return;
    }
    // With no pause panel the key is not consumed, as nothing here acts on it.
    if (!mainmenuPanel) return;
    engine().device().ConsumeBackKey();
    OnOpenMainmenuPanel(!IsShowing(mainmenuPanel.get()));
}

void Uimanager::RefreshNextButton() {
    GameObject* next = bntWin.get();
    if (!next) return;
    // The price itself is enough: a balance of 5 can pay, 4 cannot.
    bool affordable = engine().prefs().GetInt(PrefsKeys::COIN) >= kNextLevelCost;
    SetImageColor(next, affordable ? Color::White() : kGreyed);
    SetLabelColor(ChildNamed(next, "Label"), affordable ? Color::White() : kGreyedLabel);
    GameObject* reason = ChildNamed(next, "Reason");
    // The reason is hidden along with the button, so it never stands there alone.
    bool showReason = !affordable && IsShowing(next);
    // Update calls this on every frame while the panel is up, so the text is looked up only when
    // the reason is about to appear.
    if (showReason && !IsShowing(reason))
        SetLabel(reason, Localization::Of(engine()).Text(WordIDs::UI_LEVEL_you_need));
    Show(reason, showReason);
}

// Turns an object name into readable words, or returns an empty string for null. For example
// "enamyGun 2(Clone)" loses "(Clone)", then the trailing "2" and space, then the role prefix, and
// reads "Gun".
std::string Uimanager::ShownName(const GameObject* character) {
    if (!character) return {};
    std::string name = character->name();
    if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    while (!name.empty() && (name.back() == ' ' || std::isdigit((unsigned char)name.back()) ||
                             name.back() == '(' || name.back() == ')'))
        name.pop_back();
    // Scene names put a role before the character's own name: "playerDance", "enamyGun".
    for (const char* prefix : {"player", "Player", "enamy", "Enamy", "enemy", "Enemy"}) {
        std::string p = prefix;
        // The prefix goes only if something follows it that is not a lower-case letter.
        // "playerDance" becomes "Dance", while "players" and a bare "player" keep their letters.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            !std::islower((unsigned char)name[p.size()])) {
            name.erase(0, p.size());
            break;
        }
    }
    // Camel case and underscores read as words.
    std::string shown;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '_') c = ' ';
        // A space goes in only where a capital follows a lower-case letter: "RedHat" reads "Red
        // Hat", but "TNTMan" stays whole. The test looks at the unchanged name, so "big_Boss" gets
        // one space, not two.
        if (i > 0 && std::isupper((unsigned char)c) && std::islower((unsigned char)name[i - 1]))
            shown += ' ';
        shown += c;
    }
    while (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
    if (!shown.empty()) shown[0] = char(std::toupper((unsigned char)shown[0]));
    return shown;
}

void Uimanager::ShowVerdict(bool isTrue) {
    Localization& texts = Localization::Of(engine());
    GameObject* panel = panelResult.get();
    GameObject* headline = ChildNamed(panel, "Headline");
    SetLabel(headline, texts.Text(isTrue ? WordIDs::UI_LEVEL_correct : WordIDs::UI_LEVEL_Wrong));
    SetLabelColor(headline, isTrue ? kRightColor : kWrongColor);
    Show(headline, true);
    std::string nobody = texts.Text(WordIDs::UI_LEVEL_Nobody);
    // An empty pick or death is worded as "nobody" rather than left blank.
    std::string picked = chosedObject ? ShownName(chosedObject.get()) : nobody;
    std::string died = dieObject ? ShownName(dieObject.get()) : nobody;
    GameObject* pickLine = ChildNamed(panel, "YourPick");
    GameObject* deathLine = ChildNamed(panel, "FirstToDie");
    SetLabel(pickLine, texts.Text(WordIDs::UI_LEVEL_YourPick) + picked);
    SetLabel(deathLine, texts.Text(WordIDs::UI_LEVEL_FirstToDie) + died);
    SetLabelColor(deathLine, isTrue ? kRightColor : kWrongColor);
    Show(pickLine, true);
    Show(deathLine, true);
    // Only the tint is set here; each result routine decides when PanelTrue becomes visible.
    SetImageColor(ChildNamed(panel, "PanelTrue"), isTrue ? kRightPanel : kWrongPanel);
}

void Uimanager::OnNoDeath() {
    if (!callResult || dieObject) return;  // a death has scheduled the verdict already
    callResult = false;
    log().Info("Uimanager: nobody died");
    // The verdict comes without the timedelay wait, as there is no death to watch. Play requires a
    // pick, so a pick still set against an empty dieObject counts as wrong.
    OnResult();
}

void Uimanager::OnResult() {
    bool isTrue;
    // Two empty sides agree and count as right, one empty side is wrong, and otherwise both must
    // be the very same object; equal names are not enough.
    if (!chosedObject && !dieObject)
        isTrue = true;
    else if (!chosedObject || !dieObject)
        isTrue = false;
    else
        isTrue = chosedObject.get() == dieObject.get();
    // Set before the replay check, so verdictShown() and lastVerdict() also hold during a replay.
    verdictShown_ = true;
    lastVerdict_ = isTrue;
    log().Info(std::string("Uimanager: verdict ") + (isTrue ? "true" : "false"));
    ReplayDirector& replay = ReplayDirector::Of(engine());
    if (replay.replaying()) {
        // Watching again changes nothing: no panel, no keys, no counters; the replay bar
        // stays up with its way home.
        Show(replayBar.get(), true);
        return;
    }
    replay.NoteVerdict();
    if (CurrentIsSelect())
        StartRoutine(EnResultSelectLevel(isTrue));
    else
        StartRoutine(EnResult(isTrue));
}

Routine Uimanager::EnResult(bool isTrue) {
    if (auto* ads = FindLink<AdsLink>(engine())) ads->ShowBanner();
    FireTrigger(&gameObject(), "end");
    Show(bntWin.get(), false);
    Show(panelResult.get(), true);
    Show(ChildNamed(panelResult.get(), "PanelTrue"), true);
    ShowVerdict(isTrue);
    // Shows the balance as it stands before this result's keys are added or taken.
    UpdatValue();
    // The buttons come with the panel, so the player always has a way on.
    if (auto* prompt = gameObject().GetComponent<WatcADSbutton>()) prompt->OnCheckShowGetkeyBtn();
    // Has to follow the prompt's check, because the reason line depends on whether Next is showing
    // and Next was hidden above.
    RefreshNextButton();

    auto* coins = gameObject().GetComponent<AddCoin>();
    if (isTrue) {
        PlaySound("win");
        if (coins && key)
            coins->StartRoutine(coins->AddKeyEff(keyACount, key->transform().position()));
        if (aminresul) aminresul->SetTrigger("win");
        if (auto* results = FindLink<ResultsLink>(engine())) results->SetDattaCorect();
    } else {
        PlaySound("lost");
        int penalty = -10;
        // Only a negative tuned value replaces the default, so a loss can never pay out: -4 is
        // used as it is, while 0 or 3 leaves the penalty at -10.
        if (auto tuning = RemoteTuning(engine()); tuning && tuning->DowKeyOnfalse < 0)
            penalty = tuning->DowKeyOnfalse;
        if (coins) coins->StartRoutine(coins->OnAddCoins(penalty));
        if (aminresul) aminresul->SetTrigger("fall");
    }

    co_await Wait(0.1);
    co_await Wait(0.2);
    StartRoutine(DelayShowFixOffline(isTrue));

    if (auto* ads = FindLink<AdsLink>(engine())) {
        // Without a manager the count is 0 and takes the last branch. At 20 and 50 the rating
        // prompt replaces the ad while RATED is 0; with no remote tuning neither appears.
        int count = Managerlv::instance ? Managerlv::instance->countlv : 0;
        if (count == 1) {
            // No interstitial after the very first level.
        } else if (count == 20 || count == 50) {
            if (RemoteTuning(engine())) {
                if (engine().prefs().GetInt(PrefsKeys::RATED) == 0)
                    ShowRatePrompt(engine());
                else
                    ads->ShowADFull();
            }
        } else {
            ads->ShowADFull();
        }
    }
}

Routine Uimanager::DelayShowFixOffline(bool isTrue) {
    // The streak counts up while the panel settles; the buttons are already up (EnResult).
    co_await Wait(0.2);
    if (auto* prompt = gameObject().GetComponent<WatcADSbutton>())
        prompt->StartRoutine(prompt->Combo(isTrue));
    co_await Wait(1.8);
    // Runs about 2.3 seconds after EnResult began: 0.3 there and 2 here.
    if (auto* results = FindLink<ResultsLink>(engine())) results->SetDataCountLV();
}

Routine Uimanager::EnResultSelectLevel(bool isTrue) {
    FireTrigger(&gameObject(), "endselect");
    Show(panelResult.get(), true);
    ShowVerdict(isTrue);
    co_await Wait(0.5);
    Show(ChildNamed(panelResult.get(), "PanelTrue"), true);
    if (auto* prompt = gameObject().GetComponent<WatcADSbutton>()) prompt->HideCombo();
    PlaySound(isTrue ? "win" : "lost");
    if (aminresul) aminresul->SetTrigger(isTrue ? "win" : "fall");
    co_await Wait(2);
    if (auto* list = FindLink<ListLink>(engine())) list->FireListTrigger("openlistOnPlay");
}

// ---- HUD ---------------------------------------------------------------------------------

Routine Uimanager::OndelayTiemkey() {
    SetAnimatorEnabled(Hourglass(), true);
    keyACount = 10;
    // Marker taps open here, before the start label has finished, also in story mode where Start
    // had closed them.
    isChoose = true;
    Show(key.get(), true);
    SetLabel(ChildAt(key.get(), 2), "+" + std::to_string(10));

    if (IsShowing(howPlay.get())) {
        co_await Wait(0.5);
        Show(howPlay.get(), false);
        co_await Wait(0.2);
    }

    PlaySound("play");
    Show(startText.get(), true);
    Ref<Transform> label = startText ? &startText->transform() : nullptr;
    if (label) label->SetLocalScale({3, 3, 3});
    Routine shrink = StepScale(label, 0, 5, 0.02, {0.2f, 0.2f, 0.2f});
    co_await shrink;
    Time& clock = engine().time();
    float savedScale = clock.timeScale;
    clock.timeScale = 1;
    co_await Wait(1.2);
    Routine shrinkAgain = StepScale(label, 0, 5, 0.02, {0.2f, 0.2f, 0.2f});
    co_await shrinkAgain;
    Show(startText.get(), false);

    bool story = CurrentMode() == ModChose::story;
    co_await Wait(story ? 0 : 0.5);

    // Seconds per lost key. With the defaults the full ten steps take 10 seconds in story mode and
    // 30 otherwise; remote tuning replaces both.
    float interval = story ? 1.0f : 3.0f;
    if (auto tuning = RemoteTuning(engine()))
        interval = story ? tuning->timeDowKey : tuning->timeDowKeyDomino;

    if (!exitDelay) {
        for (int step = 0; step < 10; ++step) {
            co_await Wait(interval);
            // Checked again after the wait, so a step cut short by Play costs nothing. At 3
            // seconds a step, pressing Play after 7 seconds has lost two keys and leaves 8.
            if (exitDelay) break;
            --keyACount;
            SetLabel(ChildAt(key.get(), 2), "+" + std::to_string(keyACount));
        }
    }
    engine().time().timeScale = savedScale;
}

void Uimanager::UpdatValue() {
    SetLabel(ChildAt(txtCoins.get(), 2), std::to_string(engine().prefs().GetInt(PrefsKeys::COIN)));
}

void Uimanager::OnNeckLevel() {
    if (engine().prefs().GetInt(PrefsKeys::COIN) < kNextLevelCost) {
        // Greyed out: say why instead of doing nothing.
        GameObject* reason = ChildNamed(bntWin.get(), "Reason");
        SetLabel(reason, Localization::Of(engine()).Text(WordIDs::UI_LEVEL_you_need));
        Show(reason, true);
        if (reason) StartRoutine(PulseLabel(Ref<GameObject>(reason)));
        return;
    }
    // No level of this mode loads: the catalogue tells the player and goes home, keys kept.
    if (NoLevelToLoad(engine())) {
        PlayNextLevel(engine());
        return;
    }
    // The button stays off for a second while the next level is handed out after half a second, so
    // a double tap cannot charge twice.
    SetInteractable(bntWin.get(), false);
    StartRoutine(DelayShowbtn());
    // This literal has to stay equal to kNextLevelCost, which the balance check above uses.
    if (auto* coins = gameObject().GetComponent<AddCoin>())
        coins->StartRoutine(coins->OnAddCoins(-5));
    UpdatValue();
    Invoke("DelayOnNext", 0.5f, [this] { DelayOnNext(); });
}

Routine Uimanager::DelayShowbtn() {
    co_await Wait(1);
    SetInteractable(bntWin.get(), true);
}

void Uimanager::DelayOnNext() {
    // Takes down the banner that EnResult put up.
    if (auto* ads = FindLink<AdsLink>(engine())) ads->HideBanner();
    if (!CatalogueExists(engine()))
        log().Error("Uimanager: no level catalogue to hand out the next level");
    else
        PlayNextLevel(engine());
}

void Uimanager::WatchADStoNext() {
    // A video for a next level that cannot load would cost the player for nothing.
    if (NoLevelToLoad(engine())) {
        PlayNextLevel(engine());
        return;
    }
    // Only asks for the video and does not itself move to the next level. Without an ads service
    // the tap does nothing.
    if (auto* ads = FindLink<AdsLink>(engine())) ads->OnGetReward("rewarContinuelevel");
}

void Uimanager::OnBackTomainmenu() {
    // Home can be reached from the pause panel, where the scale is 0.
    engine().time().timeScale = 1;
    // The streak is static and would outlive the scene, so going home ends it here.
    WatcADSbutton::combo = 0;
    engine().LoadScene("Main");
    if (auto* ads = FindLink<AdsLink>(engine())) {
        ads->ShowADFull();
        ads->HideBanner();
    }
}

void Uimanager::OnOpenMainmenuPanel(bool show) {
    // Pauses are noted with the replay director, as the Play press is.
    ReplayDirector::Of(engine()).Note(show ? ReplayDirector::InputKind::Pause
                                           : ReplayDirector::InputKind::Resume);
    Show(mainmenuPanel.get(), show);
    engine().time().timeScale = show ? 0 : 1;
}

void Uimanager::ADStime(bool run) {
    // The pause panel writes the same scale, so the last caller wins.
    engine().time().timeScale = run ? 1 : 0;
}

Routine Uimanager::menuMove() {
    co_await Wait(3);
    if (IsShowing(paneInfoBackHome.get())) Show(paneInfoBackHome.get(), false);
}

void Uimanager::OpenHowPaly() {
    // Uses the same link as the selected-level result with another trigger; with no list present
    // nothing happens.
    if (auto* list = FindLink<ListLink>(engine())) list->FireListTrigger("openhowplay");
}

}  // namespace pelmora
