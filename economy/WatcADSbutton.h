// WatcADSbutton: the streak display and the reward prompt of the result panel.
//
// After each verdict it counts the streak of correct picks up with a chime and celebrates a new
// best of the current mode; it also picks which of the result panel's buttons show (next level,
// watch a video for 20 keys, no thanks).
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class WatcADSbutton : public Component {
  public:
    /// The current streak, shared by all modes for the whole run of the app (not stored).
    static int combo;

    Ref<GameObject> comboTxt;      ///< "Combo:" label
    Ref<GameObject> BestcomboTxt;  ///< best-streak label
    Ref<GameObject> bntNeck;       ///< next level (keys)
    Ref<GameObject> bntWatchAds;   ///< watch a video for keys
    Ref<GameObject> bntNothank;    ///< no thanks

    std::string comboId;                ///< stored key of the mode's best streak
    int coinToAdd = 20;                 ///< keys the video pays
    bool isHideButtonContinue = false;  ///< the player is past the configured story level

    void Fields(FieldVisitor& v) override {
        v.Field("comboTxt", comboTxt);
        v.Field("BestcomboTxt", BestcomboTxt);
        v.Field("bntNeck", bntNeck);
        v.Field("bntWatchAds", bntWatchAds);
        v.Field("bntNothank", bntNothank);
    }
    /// The button handlers, reached by the buttons' scene listeners.
    void Messages(MessageTable& t) override {
        t.On("OnWatchAds", [this] { OnWatchAds(); });
        t.On("OnNoClick", [this] { OnNoClick(); });
    }
    void Awake() override;
    void Start() override;

    /// Shows the buttons that fit after a verdict.
    void OnCheckShowGetkeyBtn();
    /// Updates and shows the streak.
    Routine Combo(bool isCorrect);
    /// Hides both streak labels.
    void HideCombo();
    /// The watch-ad button: a rewarded video paying `coinToAdd` keys.
    void OnWatchAds();
    /// The video paid: fly the keys in.
    Routine OnGetKeyrewward();
    /// The no-thanks button.
    void OnNoClick();
    /// Hides every child of `post` and pops them in one after another.
    Routine AminUi(Ref<GameObject> post);

    /// The best-streak key of `mode` ("COMBO", "COMBOtroll", "COMBOdomino").
    static std::string ComboKey(int mode);
};

}  // namespace pelmora
