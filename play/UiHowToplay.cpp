/*
 * Runs the tutorial as a chain of timed routines, each starting the next. Start requests the
 * camera zoom; DelayForStart waits for it and starts TextAni, which ends by setting delayChose.
 * From then on a marker tap gets through OnTapChose and reveals the Play button. OnPlay starts the
 * level's choreography and, beside it, DelayEnd, which shows the ending on its own clock and then
 * starts a story level.
 */
#include "play/UiHowToplay.h"

#include "locale/StringLocalizationComponent.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/LevelHowToplay.h"
#include "play/MoveHand.h"
#include "play/ScaleObjectWhenshow.h"
#include "services/TrackingManager.h"
#include "stage/CameraManager.h"
#include "stage/LevelKit.h"
#include "state/PelmoraData.h"

namespace pelmora {

Ref<UiHowToplay> UiHowToplay::instance;

namespace {

/// Gives `object` a bobbing MoveHand unless it already bobs.
void Bob(GameObject* object) {
    // OnTapChose can run for more than one tap; without this test each run would add another mover
    // to the same hand.
    if (object && !object->GetComponent<MoveHand>()) object->AddComponent<MoveHand>();
}

}  // namespace

void UiHowToplay::Fields(FieldVisitor& v) {
    v.Field("taget", taget);
    v.Field("Texts", Texts);
    v.Field("wwatch", wwatch);
    v.Field("pelmoraTXT", pelmoraTXT);
    v.Field("panelFaid", panelFaid);
    v.Field("handTab", handTab);
    v.Field("handTab1", handTab1);
    v.Field("txtChose", txtChose);
    v.Field("who", who);
    v.Field("playBtn", playBtn);
    v.Field("clickBtn", clickBtn);
    v.Field("dieHead", dieHead);
    v.Field("diesDaulau", diesDaulau);
    v.Field("panelEndGame", panelEndGame);
    v.Field("pauBtn", pauBtn);
    v.Field("clickONE", clickONE);
    v.Field("ld", ld);
    v.Field("startText", startText);
    v.Field("delayChose", delayChose);
    v.Field("isFist", isFist);
    v.Field("stringValue", stringValue);
}

void UiHowToplay::Messages(MessageTable& t) {
    t.On("OnPlay", [this] { OnPlay(); });
}

void UiHowToplay::Awake() {
    instance = this;
    delayChose = false;
    if (clickBtn)
        if (auto* button = clickBtn->GetComponent<Button>()) {
            // The listener is stored in the button and may outlive this component, so it holds a
            // Ref and tests it before the call.
            Ref<UiHowToplay> self(this);
            button->onClick.AddListener([self] {
                if (self) self->OnPlay();
            });
        }
    Show(pauBtn.get(), false);
}

void UiHowToplay::Start() {
    if (CameraManager* rig = CameraManager::instance.get(); rig && taget) {
        Vec3 p = taget->position();
        // Started on the rig, so the zoom is the camera manager's routine and not tied to this
        // component's lifetime.
        rig->StartRoutine(rig->SetZommCamera(-7, p.x, p.y, 0.8f));
    }
    StartRoutine(DelayForStart());
    if (auto* ads = FindLink<AdsLink>(engine())) ads->HideBanner();
}

void UiHowToplay::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void UiHowToplay::PlaySound(const char* name) {
    if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed(name);
}

std::string UiHowToplay::ConfirmationText() const {
    if (auto* texts = gameObject().GetComponent<StringLocalizationComponent>()) {
        std::string localised = texts->GetTtexr(texts->wordID);
        // An empty translation also falls through to stringValue, so the headline is not left
        // blank.
        if (!localised.empty()) return localised;
    }
    return stringValue;
}

Routine UiHowToplay::DelayForStart() {
    auto zoomedIn = [this] {
        Camera* cam = Camera::main(engine());
        // A scene without a main camera counts as zoomed in, or the wait would never end. A size
        // of exactly 5.5 still waits.
        return !cam || cam->orthographicSize < 5.5f;
    };
    co_await WaitUntil(zoomedIn);
    StartRoutine(TextAni());
    Show(pelmoraTXT.get(), true);
    Show(Texts.get(), true);
}

Routine UiHowToplay::TextAni() {
    co_await Wait(0.5);
    co_await Wait(0.5);
    GameObject* first = who.size() > 0 ? who[0].get() : nullptr;
    GameObject* second = who.size() > 1 ? who[1].get() : nullptr;
    for (int k = 0; k < 5; ++k) {
        // The first label shows on rounds 0, 2 and 4, the second on 1 and 3. A missing entry is
        // null, which Show ignores.
        Show(first, k % 2 == 0);
        Show(second, k % 2 == 1);
        co_await Wait(0.5);
    }
    for (auto& label : who) Show(label.get(), true);
    Show(wwatch.get(), false);
    PlaySound("play");
    // Not awaited: the start label needs about 0.1 + 1.5 + 0.2 = 1.8 s, so it is done within the 2
    // s wait that follows.
    StartRoutine(DelayPlayText());
    co_await Wait(2);

    Show(clickONE.get(), true);
    co_await Wait(1);
    co_await Wait(0.5);

    Show(panelFaid.get(), true);
    if (Texts)
        if (auto* image = Texts->GetComponent<Image>()) image->SetEnabled(false);
    co_await Wait(0);
    co_await Wait(1);

    delayChose = true;
    Show(handTab.get(), true);
    Bob(handTab.get());
    co_await Wait(0.5);

    Show(txtChose.get(), true);
    if (txtChose && !txtChose->GetComponent<ScaleObjectWhenshow>())
        txtChose->AddComponent<ScaleObjectWhenshow>();
}

// The step counts must add up to the starting scale: 3 - 5 x 0.2 = 2, then 2 - 10 x 0.2 = 0.
// Changing one count alone would end with a visible or mirrored label.
Routine UiHowToplay::DelayPlayText() {
    Ref<GameObject> label = startText;
    if (!label) co_return;
    label->SetActive(true);
    Transform& t = label->transform();
    t.SetLocalScale({3, 3, 3});
    for (int i = 0; i < 5; ++i) {
        co_await Wait(0.02);
        // The object may be destroyed during a wait, and t refers into it, so the Ref is tested
        // after the wait and before t is used.
        if (!label) co_return;
        Vec3 s = t.localScale();
        t.SetLocalScale({s.x - 0.2f, s.y - 0.2f, 3});
    }
    co_await Wait(1.5);
    for (int i = 0; i < 10; ++i) {
        co_await Wait(0.02);
        if (!label) co_return;
        Vec3 s = t.localScale();
        t.SetLocalScale({s.x - 0.2f, s.y - 0.2f, 0});
    }
    label->SetActive(false);
}

void UiHowToplay::StartOnTapChose() {
    StartRoutine(OnTapChose());
}

Routine UiHowToplay::OnTapChose() {
    // Taps that arrive before TextAni has opened the gate end here without effect.
    if (!delayChose) co_return;
    Show(txtChose.get(), false);
    Show(handTab.get(), false);
    Show(playBtn.get(), true);
    Show(handTab1.get(), true);
    Show(dieHead.get(), true);
    Show(diesDaulau.get(), true);
    for (auto& label : who) Show(label.get(), false);
    if (handTab1 && clickBtn) {
        Vec3 b = clickBtn->transform().position();
        // Just above the button, so the downward finger of the hand touches it.
        handTab1->transform().SetPosition({b.x, b.y + kHandAbovePlay, 0});
        Bob(handTab1.get());
    }
    co_await Wait(0.5);
    // "Now press Play" takes the place of "Watch the story" rather than printing over it.
    Show(ChildAt(Texts.get(), 0), false);
    Show(ChildAt(Texts.get(), 1), true);
}

void UiHowToplay::OnPlay() {
    PlaySound("UIClick1");
    // Runs as a routine of the level, and DelayEnd does not wait for it, so the two durations have
    // to be kept in step by hand.
    if (LevelHowToplay* level = LevelHowToplay::instance.get()) level->StartRoutine(level->Play());
    // Hidden at once, since another press would start a second DelayEnd.
    Show(clickBtn.get(), false);
    // The button's backing panel goes with it, or an empty frame stays on screen.
    Show(playBtn.get(), false);
    Show(panelFaid.get(), false);
    Show(handTab1.get(), false);
    Show(ChildAt(Texts.get(), 1), false);
    Show(clickONE.get(), false);
    StartRoutine(DelayEnd());
}

// Nominal times after Play: confirmation at 3 s, end panel at 6.5 s, its five children over the
// next 4 s, then 1.6 s of slider, so the story level is requested at about 12.1 s.
Routine UiHowToplay::DelayEnd() {
    co_await Wait(3);
    SetLabelColor(pelmoraTXT.get(), Color{0, 0, 1, 1});
    SetLabel(pelmoraTXT.get(), ConfirmationText());
    co_await Wait(3.5);

    PlaySound("win");
    Show(panelEndGame.get(), true);
    for (int i = 0; i < 5; ++i) {
        Show(ChildAt(panelEndGame.get(), i), true);
        co_await Wait(0.8);
    }

    if (ld) ld->SetValue(0);
    for (int step = 0;; ++step) {
        co_await Wait(kSliderStep);
        // The only exit of the loop. It waits 80 times and sets 1 to 79; on the 80th pass, step
        // 79, it leaves before setting a value.
        if (step + 1 >= kSliderSteps) break;
        if (ld) ld->SetValue(float(step + 1));
    }
    // Set before the request, so code that runs during the level start already sees handedOver()
    // as true.
    handedOver_ = true;
    PelmoraData::GetInstance(engine())->StartLevelOnMainPlay(ModChose::story);
    TrackingManager::LogEvent(engine(), "How_To_Play_Sceen");
}

}  // namespace pelmora
