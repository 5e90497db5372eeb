// TimeDelayGetKey: the main menu's free-key gift. Every time a countdown of "TIMEADS" minutes
// and 59 seconds (29:59 by default) has run out, a tap pays 30 keys and starts the next one.
//
// The countdown's start is stored as six integers, "YEAR", "MONTH", "DAY", "HOUSE" (hour),
// "MINUE" (minute) and "SECOND", in local time, so it runs on while the app is closed. The
// clock is the device's (engine().device().Now()); moving it moves the countdown.
#pragma once

#include "platform/animator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace pelmora {

class TimeDelayGetKey : public Component {
  public:
    /// The live gift; empty when the scene has none.
    static Ref<TimeDelayGetKey> instance;
    /// Countdown length in whole minutes (from "TIMEADS").
    static int checkMinues;
    /// Keys a collected gift pays.
    static constexpr int kGiftKeys = 30;
    /// Minutes a fresh countdown lasts (plus checkSecons).
    static constexpr int kDefaultMinutes = 29;

    Ref<Text> gift;               ///< the countdown label
    Ref<GameObject> keyPaticall;  ///< key particle effect, copied at the gift on collection
    Ref<GameObject> adsbtn;       ///< the watch-ad button
    Ref<Animator> amin;           ///< the gift's animator, bool "show" = ready

    LocalTime timeNowData;                 ///< the countdown's start
    int checkSecons = 59;                  ///< extra seconds of the countdown
    int timeMinutes = 0, timeSeconds = 0;  ///< what the label shows
    bool isGift = false;                   ///< ready to collect
    bool isDelayNotInap = false;           ///< the label carries the refusal prefix

    void Fields(FieldVisitor& v) override;
    /// "GetGift", "GetADS", "GetTime", "ResetTime".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Stores "TIMEADS" and the start when absent, then loads them.
    void SetTime();
    /// The gift's tap: pays when ready, else flashes the label for 2 seconds.
    void GetGift();
    /// Asks for a rewarded video for keys and hides the watch-ad button until one is ready.
    void GetADS();
    /// Shortens the countdown by 10 minutes and hides the watch-ad button.
    void GetTime();
    /// Starts a new countdown from now.
    void ResetTime();
    /// Shows the watch-ad button once the ad manager has a rewarded video ready.
    Routine SetADSbtn();

  private:
    void LoadReference();
    void StoreNow();
    Routine Refuse();

    RoutineId refusal_ = 0;
};

}  // namespace pelmora
