/*
 * After a verdict, counts the combo label up to the current streak, stores a new best for the
 * mode, and offers keys for a rewarded video. Start picks the stored key that Combo later reads
 * and writes, and sets the flag that decides which buttons pop in. The video is requested through
 * AdsLink; its payout is a separate routine, OnGetKeyrewward, which flies the keys in and leaves
 * the same buttons as a refusal.
 */
#include "economy/WatcADSbutton.h"

#include "economy/AddCoin.h"
#include "locale/Localization.h"
#include "platform/prefs.h"
#include "seams/ShellLinks.h"
#include "services/ShellAccess.h"
#include "stage/LevelKit.h"
#include "state/PrefsKeys.h"

namespace pelmora {

int WatcADSbutton::combo = 0;

namespace {
std::string Word(Engine& engine, WordIDs id) {
    return Localization::Of(engine).Text(id);
}
}  // namespace

std::string WatcADSbutton::ComboKey(int mode) {
    switch (mode) {
        case int(ModChose::troll):
            return PrefsKeys::COMBOtroll;
        case int(ModChose::domino):
            return PrefsKeys::COMBOdomino;
        // Story and any other mode number share this key, so a new mode would mix its best streak
        // with story's until it gets a case of its own.
        default:
            return PrefsKeys::COMBO;
    }
}

void WatcADSbutton::Awake() {
    coinToAdd = 20;
    isHideButtonContinue = false;
}

void WatcADSbutton::Start() {
    SetLabel(comboTxt.get(), Word(engine(), WordIDs::UI_LEVEL_Combo));
    comboId = ComboKey(int(CurrentMode()));
    PrefsStore& prefs = engine().prefs();
    SetLabel(BestcomboTxt.get(),
             Word(engine(), WordIDs::UI_LEVEL_Highest) + std::to_string(prefs.GetInt(comboId)));
    if (auto tuning = RemoteTuning(engine())) {
        int n = tuning->level_Hide;
        // The flag looked up is a story one, whatever mode is being played.
        std::string flag = PrefsKeys::LevelEventFlag(ModChose::story, n);
        if (prefs.GetInt(flag) == 1) isHideButtonContinue = true;
    }
}

void WatcADSbutton::OnCheckShowGetkeyBtn() {
    if (isHideButtonContinue) {
        Show(bntNeck.get(), false);
        StartRoutine(PopIn(bntWatchAds));
        StartRoutine(PopIn(bntNothank));
    } else {
        StartRoutine(PopIn(bntNeck));
        StartRoutine(PopIn(bntWatchAds));
        Show(bntNothank.get(), false);
    }
}

void WatcADSbutton::OnNoClick() {
    Show(bntNeck.get(), true);
    Show(bntWatchAds.get(), false);
    Show(bntNothank.get(), false);
}

void WatcADSbutton::HideCombo() {
    Show(comboTxt.get(), false);
    Show(BestcomboTxt.get(), false);
}

void WatcADSbutton::OnWatchAds() {
    if (auto* ads = FindLink<AdsLink>(engine())) ads->OnGetReward("Rewardgetkey");
}

Routine WatcADSbutton::OnGetKeyrewward() {
    // Next level stays locked through both one-second waits, so it cannot be tapped while the keys
    // fly in.
    SetInteractable(bntNeck.get(), false);
    if (auto* coins = gameObject().GetComponent<AddCoin>()) {
        Vec3 from = bntWatchAds ? bntWatchAds->transform().position() : transform().position();
        // Started on AddCoin and not awaited, so the flight runs alongside the waits below. Its
        // start point is read first, while the watch-ad button is still in place.
        coins->StartRoutine(coins->AddKeyEff(coinToAdd, from));
    }
    co_await Wait(1);
    Show(bntWatchAds.get(), false);
    co_await Wait(1);
    SetInteractable(bntNeck.get(), true);
    OnNoClick();
}

Routine WatcADSbutton::Combo(bool isCorrect) {
    PrefsStore& prefs = engine().prefs();
    if (!isCorrect) {
        combo = 0;
        SetLabel(comboTxt.get(), Word(engine(), WordIDs::UI_LEVEL_Combo));
        SetLabel(BestcomboTxt.get(),
                 Word(engine(), WordIDs::UI_LEVEL_Highest) + std::to_string(prefs.GetInt(comboId)));
        co_return;
    }
    combo += 1;
    auto showValue = [this](int v) {
        SetLabel(comboTxt.get(), Word(engine(), WordIDs::UI_LEVEL_Combo) + std::to_string(v));
        if (auto* s = FindLink<SoundLink>(engine())) s->OnCombo();
        StartRoutine(PulseLabel(comboTxt));
    };
    int v = 0, i = 0;
    co_await Wait(0.15);
    while (true) {
        // At most ten single steps are shown before the jump to the full streak: 3 shows 1, 2, 3,
        // while 14 shows 1 to 10 and then 14.
        if (i == 10) {
            v = combo;
            showValue(v);
            break;
        }
        v += 1;
        showValue(v);
        i += 1;
        if (i < combo)
            co_await Wait(0.15);
        else
            break;
    }
    // Strictly less, so equalling the best stores nothing and keeps the plain label.
    if (prefs.GetInt(comboId) < combo) {
        co_await Wait(0.2);
        if (auto* s = FindLink<SoundLink>(engine())) s->OnCombo();
        prefs.SetInt(comboId, combo);
        SetLabel(BestcomboTxt.get(), Word(engine(), WordIDs::UI_LEVEL_NewHighest) +
                                         std::to_string(prefs.GetInt(comboId)));
        SetLabelColor(BestcomboTxt.get(), Color{1, 0, 0, 1});
        StartRoutine(PulseLabel(BestcomboTxt));
    } else {
        SetLabel(BestcomboTxt.get(),
                 Word(engine(), WordIDs::UI_LEVEL_Highest) + std::to_string(prefs.GetInt(comboId)));
    }
}

Routine WatcADSbutton::AminUi(Ref<GameObject> post) {
    std::vector<Ref<GameObject>> children;
    if (!post) co_return;
    for (Transform* t : post->transform().children()) {
        // All children are hidden before the first wait, so none shows ahead of its turn; four of
        // them pop at about 0.05, 0.1, 0.15 and 0.2 seconds.
        t->gameObject().SetActive(false);
        children.emplace_back(&t->gameObject());
    }
    for (auto& child : children) {
        co_await Wait(0.05);
        StartRoutine(PopIn(child));
    }
}

}  // namespace pelmora
