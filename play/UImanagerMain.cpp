/*
 * Runs the main menu through handlers that scene controls call by name, with the stored prefs as
 * the lasting state behind them. Start resets the time scale, then derives the gift, locks and
 * balance from the prefs. SetMode records the choice in isMode and setNameLevel, which Play and
 * the level list read later. Levels start through StartLevel, which hands the mode to PelmoraData;
 * a message left in PelmoraData::pendingNotice is picked up by Update. Scene references and linked
 * services are mostly tested before use, so a missing one skips its own step.
 */
#include "play/UImanagerMain.h"

#include "locale/LanguageManager.h"
#include "locale/Localization.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "play/ListLevel.h"
#include "seams/ShellLinks.h"
#include "services/FibaseRemod.h"
#include "state/PelmoraData.h"
#include "state/PrefsKeys.h"

namespace pelmora {

namespace {

// Returns null both for a missing child 0 and for a child without a Text, so callers test one
// result.
Text* LabelOf(Button& button) {
    Transform* label = button.transform().GetChild(0);
    return label ? label->gameObject().GetComponent<Text>() : nullptr;
}

// Turns a child index into an object, or null when there is no such child; calls are chained to
// reach the badges inside a lock overlay.
GameObject* ChildOf(Transform& t, int index) {
    Transform* c = t.GetChild(index);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

Ref<UImanagerMain> UImanagerMain::instance;

void UImanagerMain::Fields(FieldVisitor& v) {
    v.Field("coinsTxt", coinsTxt);
    v.Field("coinsAdd", coinsAdd);
    v.Field("gift", gift);
    v.Field("btnStory", btnStory);
    v.Field("btnDominoMod", btnDominoMod);
    v.Field("btnStupid", btnStupid);
    v.Field("btnPlaySelect", btnPlaySelect);
    v.Field("txtMode", txtMode);
    v.Field("btnADS", btnADS);
    v.Field("animator", animator);
    v.Field("notice", notice, kOptional);
    v.Field("scoresPanel", scoresPanel, kOptional);
    v.Field("isMode", isMode);
    v.Field("setNameLevel", setNameLevel);
}

void UImanagerMain::Messages(MessageTable& t) {
    t.On("SetMode", [this](const MessageTable::Arg& a) { SetMode(a.i); });
    t.On("OnOpenSelectList", [this] { OnOpenSelectList(); });
    t.On("Play", [this] { Play(); });
    t.On("LoadLvStory", [this] { LoadLvStory(); });
    t.On("LoadLvDomino", [this] { LoadLvDomino(); });
    t.On("LoadLvCrz", [this] { LoadLvCrz(); });
    t.On("RateAPP", [this] { RateAPP(); });
    t.On("OpenSetting", [this] { OpenSetting(); });
    t.On("OpenHowPlay", [this] { OpenHowPlay(); });
    t.On("OpenScores", [this] { OpenScores(); });
    t.On("UnlockDomino", [this] { UnlockDomino(); });
    t.On("UnlockLucky", [this] { UnlockLucky(); });
    t.On("AnimationUI", [this](const MessageTable::Arg& a) { AnimationUI(a.s); });
    t.On("TimeStop", [this](const MessageTable::Arg& a) { TimeStop(a.i != 0); });
}

void UImanagerMain::Awake() {
    instance = this;
}

void UImanagerMain::OnDestroy() {
    // Cleared only while it still points here, so a menu destroyed after another one took over
    // does not wipe the newer reference.
    if (instance == this) instance.Reset();
}

void UImanagerMain::Start() {
    if (LanguageManager* lang = LanguageManager::instance.get())
        if (AudioSystem* audio = AudioOf(engine())) audio->SetGlobalPause(lang->isMute);
    // The time scale belongs to the engine, not to this menu, so a 0 set earlier, as TimeStop
    // does, would otherwise keep game-time waits such as those in DelayAdd from advancing.
    engine().time().timeScale = 1;
    instance = this;

    // Any nonzero value hides the gift. The banner is asked for only on the other branch, and only
    // when the remote config allows it.
    if (engine().prefs().GetInt(PrefsKeys::IS_FIRST_STORY) != 0) {
        if (gift) gift->SetActive(false);
    } else {
        if (gift) gift->SetActive(true);
        if (auto* ads = FindLink<AdsLink>(engine()))
            if (FibaseRemod::CurrentConfig(engine()).isShowBannerMainMenu) ads->ShowBanner();
    }
    cHECKuNlOCK();
    OnValueUpdat();
}

void UImanagerMain::Update() {
    if (PelmoraData::pendingNotice.empty()) return;
    std::string text = std::move(PelmoraData::pendingNotice);
    // A moved-from string has an unspecified value, so the explicit clear is what makes the next
    // frame return early instead of showing the notice again.
    PelmoraData::pendingNotice.clear();
    log().Info("UImanagerMain: notice \"" + text + "\"");
    // By now the notice is logged and consumed, so without a label it is dropped rather than kept
    // for later.
    if (!notice) return;
    notice->text = text;
    notice->gameObject().SetActive(true);
    StartRoutine(HideNotice());
}

Routine UImanagerMain::HideNotice() {
    // Real time: the menu may pause game time while a panel is open.
    co_await WaitRealtime(kNoticeSeconds);
    // Tested again because the label may have been destroyed during the wait.
    if (notice) notice->gameObject().SetActive(false);
}

void UImanagerMain::OpenScores() {
    if (!scoresPanel) return;
    scoresPanel->SetActive(true);
    // Sent on each opening, so the panel is asked to load its scores every time and not just once.
    scoresPanel->SendMessage("LoadScore", {});
}

// Only a stored value of exactly 1 unlocks. Nothing here locks a button again: with another value
// it keeps the state it already had. Badges are set for both modes, since on an unlocked button
// they sit inside an overlay that SetBtn has hidden.
void UImanagerMain::cHECKuNlOCK() {
    PrefsStore& prefs = engine().prefs();
    if (prefs.GetInt(PrefsKeys::UNLOCKDOMINO) == 1 && btnDominoMod) SetBtn(*btnDominoMod);
    if (prefs.GetInt(PrefsKeys::UNLOCKTROLL) == 1 && btnStupid) SetBtn(*btnStupid);
    if (btnDominoMod) SetBtnIsWatchVideo(*btnDominoMod);
    if (btnStupid) SetBtnIsWatchVideo(*btnStupid);
}

// Reads the stored balance and keeps no copy, so it has to be called after a change to COIN for
// the label to follow.
void UImanagerMain::OnValueUpdat() {
    if (coinsTxt) coinsTxt->text = std::to_string(engine().prefs().GetInt(PrefsKeys::COIN));
}

void UImanagerMain::SetBtn(Button& button) {
    // Child 1 of the story button goes away as soon as either other mode is unlocked, whichever
    // button was passed in.
    if (btnStory)
        if (GameObject* c = ChildOf(btnStory->transform(), 1)) c->SetActive(false);
    button.interactable = true;
    if (Image* image = button.gameObject().GetComponent<Image>()) image->color = Color::White();
    if (Text* label = LabelOf(button)) label->color = Color::White();
    if (GameObject* lock = ChildOf(button.transform(), 2)) lock->SetActive(false);
}

void UImanagerMain::SetBtnIsWatchVideo(Button& button) {
    // Without the config the badges stay as the scene left them. With it exactly one is meant to
    // show, because both calls use the same flag, one of them negated.
    if (!FibaseRemod::instance) return;
    bool byVideo = FibaseRemod::instance->dataConfig.isUnlockByVideo;
    GameObject* lock = ChildOf(button.transform(), 2);
    if (!lock) return;
    if (GameObject* video = ChildOf(lock->transform(), 2)) video->SetActive(byVideo);
    if (GameObject* other = ChildOf(lock->transform(), 3)) other->SetActive(!byVideo);
}

// The mode name is copied from the chosen button's label, so it matches the text the player sees
// there. SetMode(2), for example, sets isMode to domino, copies child 0 of btnDominoMod into
// setNameLevel and writes that to txtMode. If the button or its label is missing, the previous
// name stays.
void UImanagerMain::SetMode(int code) {
    Button* button = nullptr;
    switch (code) {
        case 1:
            isMode = ModChose::story, button = btnStory.get();
            break;
        case 2:
            isMode = ModChose::domino, button = btnDominoMod.get();
            break;
        case 3:
            isMode = ModChose::troll, button = btnStupid.get();
            break;
        default:
            break;
    }
    if (button)
        if (Text* label = LabelOf(*button)) setNameLevel = label->text;
    if (txtMode) txtMode->text = setNameLevel;
}

void UImanagerMain::OnOpenSelectList() {
    if (ListLevel* list = ListLevel::instance.get()) {
        // The list is loaded for the mode before the opening animation is triggered.
        list->loadlisstLevel(isMode, setNameLevel);
        list->Ani("openlist");
    }
}

void UImanagerMain::StartLevel(ModChose mode) {
    // Cleared before the call, so StartLevelOnMainPlay runs with the flag already false.
    PelmoraData::isSelect = false;
    PelmoraData::GetInstance(engine())->StartLevelOnMainPlay(mode);
}

void UImanagerMain::Play() {
    PelmoraData::isSelect = false;
    PrefsStore& prefs = engine().prefs();
    if (prefs.GetInt(PrefsKeys::first_open) != 0) {
        StartLevel(isMode);
        return;
    }
    if (engine().SceneExists(kTutorialScene))
        engine().LoadScene(kTutorialScene);
    else
        log().Error(std::string("UImanagerMain: the tutorial scene \"") + kTutorialScene +
                    "\" does not exist; the first Play stays on the menu");
    // Written whether or not the tutorial scene exists, so a missing scene costs one press: the
    // next Play finds 1 and starts a level of isMode.
    prefs.SetInt(PrefsKeys::first_open, 1);
}

// This handler and the next two pass a fixed mode straight to StartLevel. They neither change
// isMode nor look at first_open, so they do not lead to the tutorial.
void UImanagerMain::LoadLvStory() {
    StartLevel(ModChose::story);
}
void UImanagerMain::LoadLvDomino() {
    StartLevel(ModChose::domino);
}
void UImanagerMain::LoadLvCrz() {
    StartLevel(ModChose::troll);
}

Routine UImanagerMain::DelayAdd(int keys, bool bought) {
    PrefsStore& prefs = engine().prefs();
    // Stored before the first wait, so the keys are kept even if the menu goes away or game time
    // stops during the animation. The balance label catches up at the end.
    prefs.SetInt(PrefsKeys::COIN, prefs.GetInt(PrefsKeys::COIN) + keys);
    if (coinsAdd) {
        coinsAdd->gameObject().SetActive(true);
        coinsAdd->text = "+" + std::to_string(keys);
    }
    for (int step = 0; step < 20; ++step) {
        co_await Wait(0.01);
        // Ten steps of -0.02 and ten of +0.02 cancel out: a scale of 1 shrinks to about 0.8 and
        // returns to 1. Unequal halves would leave the label resized after each reward.
        float d = step < 10 ? -0.02f : 0.02f;
        if (coinsTxt) {
            Transform& t = coinsTxt->transform();
            Vec3 s = t.localScale();
            t.SetLocalScale({s.x + d, s.y + d, s.z});
        }
        if (coinsAdd) coinsAdd->transform().Translate({-0.1f, 0, 0});
    }
    if (coinsAdd) coinsAdd->gameObject().SetActive(false);
    OnValueUpdat();
    if (!bought && btnADS) btnADS->SetActive(false);
}

void UImanagerMain::RateAPP() {
    // "Rate us" opens the rating panel; the panel's own button does the rating.
    if (FibaseRemod::instance)
        FibaseRemod::instance->OnshowRate();
    else if (auto* ads = FindLink<AdsLink>(engine()))
        ads->ShowRating();
}

void UImanagerMain::ShowLockedReason(WordIDs reason) {
    // The box is inactive between showings, so the lookup has to include inactive objects.
    GameObject* info = engine().FindIncludingInactive("Canvas/LockedInfo");
    if (!info) return;
    if (info->transform().childCount() > 0)
        if (auto* text = info->transform().GetChild(0)->gameObject().GetComponent<Text>())
            text->text = Localization::Of(engine()).Text(reason);
    info->SetActive(true);
    Invoke("HideLockedReason", 2.5f, [this] {
        // Looked up afresh instead of capturing the pointer, which could dangle if the box were
        // destroyed within the 2.5 seconds.
        if (GameObject* i = engine().FindIncludingInactive("Canvas/LockedInfo"))
            i->SetActive(false);
    });
}

// Settings and help open through ListLevel's animation, not this menu's animator, so neither opens
// without a ListLevel.
void UImanagerMain::OpenSetting() {
    if (ListLevel* list = ListLevel::instance.get()) list->Ani("openseting");
}

void UImanagerMain::OpenHowPlay() {
    if (ListLevel* list = ListLevel::instance.get()) list->Ani("openhowplay");
}

// Either explains the lock or asks for a rewarded ad, and changes no pref or button itself. The
// string passed identifies the reward to its receiver, so its spelling must stay in step with that
// side.
void UImanagerMain::UnlockDomino() {
    // Locked by progress only: say how it unlocks instead of doing nothing.
    if (!FibaseRemod::instance || !FibaseRemod::instance->dataConfig.isUnlockByVideo)
        return ShowLockedReason(WordIDs::MAIN_MENU_PhysicsLocked);
    if (auto* ads = FindLink<AdsLink>(engine())) ads->OnGetReward("rewrdUnlockDominoMod");
}

void UImanagerMain::UnlockLucky() {
    if (!FibaseRemod::instance || !FibaseRemod::instance->dataConfig.isUnlockByVideo)
        return ShowLockedReason(WordIDs::MAIN_MENU_LuckyLocked);
    if (auto* ads = FindLink<AdsLink>(engine())) ads->OnGetReward("rewrdUnlockLuckyMod");
}

void UImanagerMain::AnimationUI(const std::string& trigger) {
    if (!animator) return;
    // A trigger set earlier but not yet consumed could otherwise fire after the new one and move
    // the menu to the wrong state.
    animator->ResetAllTriggers();
    animator->SetTrigger(trigger);
}

void UImanagerMain::TimeStop(bool stop) {
    engine().time().timeScale = stop ? 0.0f : 1.0f;
}

}  // namespace pelmora
