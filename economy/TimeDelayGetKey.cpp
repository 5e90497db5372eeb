/*
 * Runs a countdown that survives restarts and pays out keys when it ends. The start time and the
 * length in minutes live in the preferences; SetTime creates them if absent, and LoadReference
 * copies them into the members that Update counts from. Update sets isGift when the time is up,
 * and GetGift pays only while it is set, then restarts the countdown. A second path, GetADS and
 * SetADSbtn, hides the ad button and brings it back when a rewarded video is ready, while GetTime
 * shortens the wait.
 */
#include "economy/TimeDelayGetKey.h"

#include "locale/Localization.h"
#include "platform/prefs.h"
#include "seams/LevelFlow.h"
#include "seams/ShellLinks.h"
#include "services/TrackingManager.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<TimeDelayGetKey> TimeDelayGetKey::instance;
// Static, so the running length is shared by all instances; LoadReference replaces it with the
// stored one.
int TimeDelayGetKey::checkMinues = TimeDelayGetKey::kDefaultMinutes;

void TimeDelayGetKey::Fields(FieldVisitor& v) {
    v.Field("gift", gift);
    v.Field("keyPaticall", keyPaticall);
    v.Field("adsbtn", adsbtn);
    v.Field("amin", amin);
    v.Field("checkSecons", checkSecons);
}

void TimeDelayGetKey::Messages(MessageTable& t) {
    t.On("GetGift", [this] { GetGift(); });
    t.On("GetADS", [this] { GetADS(); });
    t.On("GetTime", [this] { GetTime(); });
    t.On("ResetTime", [this] { ResetTime(); });
}

void TimeDelayGetKey::Awake() {
    instance = this;
    SetTime();
}

void TimeDelayGetKey::OnDestroy() {
    if (instance == this) instance.Reset();
}

void TimeDelayGetKey::Start() {
    isGift = false;
    StartRoutine(SetADSbtn());
}

// Writes the current local time as the new start of the countdown, one preference per part. It
// does not flush; both callers do so afterwards.
void TimeDelayGetKey::StoreNow() {
    PrefsStore& prefs = engine().prefs();
    LocalTime now = engine().device().Now();
    prefs.SetInt(PrefsKeys::YEAR, now.year);
    prefs.SetInt(PrefsKeys::MONTH, now.month);
    prefs.SetInt(PrefsKeys::DAY, now.day);
    prefs.SetInt(PrefsKeys::HOUSE, now.hour);
    prefs.SetInt(PrefsKeys::MINUE, now.minute);
    prefs.SetInt(PrefsKeys::SECOND, now.second);
}

void TimeDelayGetKey::LoadReference() {
    PrefsStore& prefs = engine().prefs();
    timeNowData = LocalTime{prefs.GetInt(PrefsKeys::YEAR),  prefs.GetInt(PrefsKeys::MONTH),
                            prefs.GetInt(PrefsKeys::DAY),   prefs.GetInt(PrefsKeys::HOUSE),
                            prefs.GetInt(PrefsKeys::MINUE), prefs.GetInt(PrefsKeys::SECOND)};
    checkMinues = prefs.GetInt(PrefsKeys::TIMEADS);
}

// Fills in only what is missing, so a countdown begun in an earlier run goes on from its stored
// start instead of starting over.
void TimeDelayGetKey::SetTime() {
    PrefsStore& prefs = engine().prefs();
    if (!prefs.HasKey(PrefsKeys::TIMEADS)) {
        prefs.SetInt(PrefsKeys::TIMEADS, kDefaultMinutes);
        prefs.Flush();
    }
    if (!prefs.HasKey(PrefsKeys::YEAR)) {
        StoreNow();
        prefs.Flush();
    }
    LoadReference();
}

void TimeDelayGetKey::Update() {
    // Without the label nothing is counted, and isGift stays false.
    if (!gift) return;
    if (isGift) {
        gift->text = "00 : 00";
        return;
    }
    int64_t elapsed = engine().device().Now().UnixSeconds() - timeNowData.UnixSeconds();
    // With 30 minutes, checkSecons 0 and 1000 s gone, 800 s remain, shown as "13 : 20". Working
    // from the clock rather than frame time counts the time the game was closed too.
    int64_t remaining = int64_t(checkMinues) * 60 + checkSecons - elapsed;
    if (remaining > 0) {
        timeMinutes = int(remaining / 60);
        timeSeconds = int(remaining % 60);
        std::string label = std::to_string(timeMinutes) + " : " + std::to_string(timeSeconds);
        gift->text = isDelayNotInap ? Localization::Of(engine()).Text(WordIDs::MAIN_MENU_KeyAfter) +
                                          "   " + label
                                    : label;
    } else {
        if (amin) amin->SetBool("show", true);
        // From the next frame the label reads "00 : 00" and the clock is no longer consulted,
        // until GetGift clears the flag.
        isGift = true;
    }
}

void TimeDelayGetKey::GetGift() {
    log().Info(std::string("TimeDelayGetKey: isGift ") + (isGift ? "true" : "false"));
    if (!isGift) {
        // A blink still running is stopped first; otherwise its end would clear isDelayNotInap and
        // change the colour in the middle of the new one.
        StopRoutine(refusal_);
        refusal_ = StartRoutine(Refuse());
        return;
    }
    // The next countdown is stored before the keys are paid, so the start time has moved on by the
    // time isGift is cleared and Update does not find the old wait finished again.
    ResetTime();
    if (amin) amin->SetBool("show", false);
    if (auto* menu = FindLink<MenuKeysLink>(engine())) {
        menu->AddKeysWithEffect(kGiftKeys);
    } else {
        // Without the menu's added-keys effect the keys are still paid.
        PrefsStore& prefs = engine().prefs();
        prefs.SetInt(PrefsKeys::COIN, prefs.GetInt(PrefsKeys::COIN) + kGiftKeys);
    }
    isGift = false;
    if (keyPaticall) {
        GameObject* effect = engine().Instantiate(*keyPaticall, transform().position(), Quat{},
                                                  transform().parent());
        engine().Destroy(effect, 2);
    }
    if (auto* sound = FindLink<SoundLink>(engine())) sound->PlayNamed("key");
    TrackingManager::LogEvent(engine(), "get_gift");
}

// Blinks the label red and white four times, 2 s in all. While isDelayNotInap is set, Update puts
// the "key after" caption before the time.
Routine TimeDelayGetKey::Refuse() {
    isDelayNotInap = true;
    for (int i = 0; i < 4; ++i) {
        if (gift) gift->color = Color{1, 0, 0, 1};
        co_await Wait(0.25);
        if (gift) gift->color = Color::White();
        co_await Wait(0.25);
    }
    isDelayNotInap = false;
}

void TimeDelayGetKey::ResetTime() {
    StoreNow();
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt(PrefsKeys::TIMEADS, kDefaultMinutes);
    prefs.Flush();
    LoadReference();
}

void TimeDelayGetKey::GetTime() {
    // Lowers both the running value and the stored one: the first shortens the countdown at once,
    // the second keeps the cut after a reload. The start time is untouched, so a cut larger than
    // the time left makes the gift due on the next Update.
    checkMinues -= 10;
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt(PrefsKeys::TIMEADS, prefs.GetInt(PrefsKeys::TIMEADS) - 10);
    prefs.Flush();
    if (adsbtn) adsbtn->SetActive(false);
}

void TimeDelayGetKey::GetADS() {
    if (auto* ads = FindLink<AdsLink>(engine())) ads->OnGetReward("rewardHome");
    if (adsbtn) adsbtn->SetActive(false);
    // Waits for the next video, so the button just hidden returns once one is ready.
    StartRoutine(SetADSbtn());
}

Routine TimeDelayGetKey::SetADSbtn() {
    co_await Wait(1.5);
    // With no ads link after the first wait the routine ends and leaves the button as it is.
    if (!FindLink<AdsLink>(engine())) co_return;
    log().Info(std::string("TimeDelayGetKey: rewarded video ready ") +
               (FindLink<AdsLink>(engine())->IsRewardedReady() ? "true" : "false"));
    auto rewardedReady = [this] {
        // The link is looked up afresh on each check, as it may go away during the wait; then the
        // condition is simply false.
        auto* ads = FindLink<AdsLink>(engine());
        return ads && ads->IsRewardedReady();
    };
    co_await WaitUntil(rewardedReady);
    if (adsbtn) adsbtn->SetActive(true);
}

}  // namespace pelmora
