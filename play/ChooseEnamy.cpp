/*
 * Keeps a choice marker over its character and handles the tap that picks that character. Each
 * Update moves the marker onto the body, then LayOut sizes the tap area and puts the bubble at its
 * preferred spot beside the head. EnamyChoseManager reads that spot in LateUpdate and may shift
 * the bubble through PlaceBubble, so the two must run in that order. Which child images are active
 * is the shared state: CheckChoose switches them on a pick, and the arrow and badge follow at the
 * next Update.
 */
#include "play/ChooseEnamy.h"

#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"
#include "play/EnamyChoseManager.h"
#include "play/Managerlv.h"
#include "play/ReplayDirector.h"
#include "play/Uimanager.h"
#include "seams/ChoiceTarget.h"
#include "seams/ShellLinks.h"
#include "services/ShellAccess.h"
#include "stage/LevelKit.h"
#include "state/ComfortSettings.h"
#include "state/PrefsKeys.h"

namespace pelmora {

GameObject* ChooseEnamy::Root() const {
    return ChildAt(&gameObject(), 0);
}
GameObject* ChooseEnamy::NotSelected() const {
    return ChildAt(Root(), 1);
}
GameObject* ChooseEnamy::Selected() const {
    return ChildAt(Root(), 2);
}
GameObject* ChooseEnamy::Ring() const {
    return ChildAt(ChildAt(Root(), 0), 1);
}

void ChooseEnamy::Start() {
    // Read before the manager's pulses change the scale, since BubbleReach builds on it; the floor
    // keeps a zero scale from giving a bubble no room.
    restScale_ = std::max(1e-3f, std::fabs(transform().localScale().y));
    // The position in this list becomes the badge number, and the manager lays out and pulses only
    // markers found in it.
    if (auto* reg = EnamyChoseManager::instance.get()) reg->lisUiChoose.push_back(&gameObject());
    Link();
}

void ChooseEnamy::GetTaget(Transform* target) {
    taget = target;
    Link();
}

void ChooseEnamy::Link() {
    if (!taget) return;
    for (ChoiceTarget* character : taget->gameObject().GetComponents<ChoiceTarget>())
        character->ChoseUi() = &gameObject();
}

void ChooseEnamy::Update() {
    if (!taget) return;
    Transform* body = nullptr;
    Transform* child0 = taget->GetChild(0);
    if (auto* character = taget->gameObject().GetComponent<ChoiceTarget>())
        body = character->AnimatedBody();
    // The marker follows the animated body if there is one, else the target's first child, else
    // the target itself; the depth below ignores that body and comes from the first child or the
    // target.
    if (!body) body = child0;
    if (!body) body = taget.get();
    Vec3 xy = body->position();
    float z = (child0 ? child0->position().z : taget->position().z) - 2;
    transform().SetPosition({xy.x, xy.y, z});
    LayOut();
}

Box2 ChooseEnamy::BubbleArea(const WorldView& view) {
    const float edge = view.DpToWorld(kEdgeDp);
    // kHudBand is a share of the full height, hence the factor 2 on the half height: with centre
    // 0, halfH 10 and edge 0.5, y runs from -9.5 to 6.5.
    return {{view.centre.x - view.halfW + edge, view.centre.y - view.halfH + edge},
            {view.centre.x + view.halfW - edge,
             view.centre.y + view.halfH * (1 - 2 * kHudBand) - edge}};
}

bool ChooseEnamy::Figure(FigureShape* out) const {
    const Transform* target = taget.get();
    if (!target) return false;
    const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
    // The search runs again only when the scene's shape or the target changes. A failed search is
    // remembered too, so a target without an animator costs one lookup per shape.
    if (shape != animatorShape_ || target != animatorOf_) {
        animator_ = target->gameObject().GetComponentInChildren<Animator>();
        animatorOf_ = target;
        animatorShape_ = shape;
    }
    return animator_ && FigureOf(*animator_, out);
}

float ChooseEnamy::BubbleReach(const WorldView& view) const {
    const Transform* parent = transform().parent();
    // The parent's scale is multiplied in by hand because the marker's own lossyScale would
    // include a pulse under way.
    const float k =
        restScale_ * (parent ? std::max(1e-3f, std::fabs(parent->lossyScale().y)) : 1.0f);
    return view.DpToWorld(std::max(kBubbleDp, kMinTapDp)) * 0.5f * k * kMaxPulse;
}

Vec2 ChooseEnamy::BubbleCentre() const {
    GameObject* root = Root();
    return root ? root->transform().position().xy() : transform().position().xy();
}

void ChooseEnamy::PlaceBubble(Vec2 c) {
    GameObject* root = Root();
    if (!root) return;
    const Vec2 at = transform().position().xy();
    const float k = std::max(1e-3f, std::fabs(transform().lossyScale().y));
    // Turns a world offset into the marker's local units, so the bubble lands on `c` even while
    // the marker is scaled; the local depth is kept.
    Vec3 local{(c.x - at.x) / k, (c.y - at.y) / k, root->transform().localPosition().z};
    if (root->transform().localPosition() != local) root->transform().SetLocalPosition(local);
}

void ChooseEnamy::LayOut() {
    WorldView view = WorldView::Of(engine());
    const Vec2 at = transform().position().xy();
    const float k = std::max(1e-3f, std::fabs(transform().lossyScale().y));
    const float minSide = view.DpToWorld(kMinTapDp);

    FigureShape figure;
    const bool hasFigure = Figure(&figure);

    // The body: a tap anywhere on the character picks it, never on less than 48 dp a side.
    if (UiRect* rect = gameObject().GetComponent<UiRect>()) {
        // Without a figure the box starts as a point and grows to the minimum square around the
        // marker.
        Box2 body = hasFigure ? figure.body : Box2{at, at};
        Vec2 c = body.centre();
        Vec2 half{std::max(body.width(), minSide) * 0.5f, std::max(body.height(), minSide) * 0.5f};
        body = {c - half, c + half};
        rect->size = {body.width() / k, body.height() / k};
        // The pivot is where the marker's position falls within the box, which lets the box sit
        // off centre: a body from x 2 to 6 with the marker at 3 gives 0.25.
        rect->pivot = {(at.x - body.min.x) / body.width(), (at.y - body.min.y) / body.height()};
    }

    GameObject* root = Root();
    if (!root) return;
    const float side = view.DpToWorld(std::max(kBubbleDp, kMinTapDp));
    if (UiRect* rect = root->GetComponent<UiRect>()) rect->size = {side / k, side / k};
    if (hasFigure) {
        // Beside the head, never on it: left of the face with room for the pulse, on the right
        // when the left runs off the screen, and below the HUD band at its largest. The
        // registry then lays all markers out together so none covers another or a face.
        const float reach = BubbleReach(view);
        const float gap = view.DpToWorld(kFaceGapDp);
        const Box2 area = BubbleArea(view);
        // With the head at x 10, radius 1, gap 0.2 and reach 2, the centre goes to 6.8; if the
        // area starts at 5, the left edge 4.8 is outside and the bubble moves to 13.2.
        Vec2 c{figure.headCentre.x - figure.headRadius - gap - reach,
               figure.headCentre.y + figure.headRadius * 0.5f};
        if (c.x - reach < area.min.x) c.x = figure.headCentre.x + figure.headRadius + gap + reach;
        // The lower bound is applied last, so it wins when the area is narrower than the bubble.
        c.x = std::max(std::min(c.x, area.max.x - reach), area.min.x + reach);
        c.y = std::max(std::min(c.y, area.max.y - reach), area.min.y + reach);
        PlaceBubble(c);
    }

    // The arrow points at the pick while the choice shows and stays over it through the
    // reveal (the tick itself fades on Play), so the player keeps sight of whom they chose.
    GameObject* selected = Selected();
    const bool picked = selected && selected->activeSelf();
    GameObject* indicator = NotSelected();
    const bool shown = picked || (indicator && indicator->activeSelf());
    Show(ChildAt(ChildAt(root, 0), 0), shown);
    ShowBadge(root, shown);
}

void ChooseEnamy::ShowBadge(GameObject* root, bool shown) {
    GameObject* badge = ChildAt(root, 3);
    if (!badge) return;
    const bool on = shown && ComfortSettings::ClearMarkers(engine());
    Show(badge, on);
    if (!on) return;
    // The candidate's place among the markers, as a number and a shape of its own; the pick
    // also carries a tick, so it differs by shape and not only by colour.
    static const char* const kShapes[] = {"●", "■", "▲", "◆"};
    // A marker that is not in the registry keeps index 0 and is labelled 1. The shapes repeat
    // after four, so index 4 reads "5 ●".
    int index = 0;
    if (EnamyChoseManager* reg = EnamyChoseManager::instance.get()) {
        auto& list = reg->lisUiChoose;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == &gameObject()) index = int(i);
    }
    GameObject* selected = Selected();
    const bool picked = selected && selected->activeSelf();
    std::string label = std::to_string(index + 1) + " " + kShapes[index % 4] + (picked ? " ✓" : "");
    if (auto* text = ChildAt(badge, 0) ? ChildAt(badge, 0)->GetComponent<Text>() : nullptr)
        if (text->text != label) text->text = label;
}

void ChooseEnamy::OnMouseChoose() {
    // While a tutorial link exists it owns the tap: nothing below runs, even when DelayChose
    // refuses it.
    if (auto* tutorial = FindLink<TutorialLink>(engine())) {
        if (tutorial->DelayChose()) {
            tutorial->StartOnTapChose();
            StartRoutine(DelayEff());
        }
        return;
    }
    Uimanager* ui = Uimanager::instance.get();
    EnamyChoseManager* reg = EnamyChoseManager::instance.get();
    if (!ui) return;
    // A tap while choosing is closed picks nothing; before Play it starts the NotChoiseWatchStory
    // routine on the Uimanager instead.
    if (!ui->isChoose) {
        if (reg && !reg->isplayed) ui->StartRoutine(ui->NotChoiseWatchStory());
        return;
    }
    // Swaps the images on all markers and stores the character in the Uimanager's chosedObject.
    if (reg) reg->CheckChoose(*this);
    ReplayDirector::Of(engine()).Note(ReplayDirector::InputKind::Pick, gameObject().path());
    StartRoutine(DelayEff());

    PrefsStore& prefs = engine().prefs();
    GameObject* play = ui->playBtn.get();
    int level = Managerlv::instance ? Managerlv::instance->ValueLevel : 0;
    ModChose mode = CurrentMode();
    // Each branch shows the Play button; the first-time ones also show its child 2 and clear their
    // flag, so that extra appears once. Without a Managerlv the level is 0 and this branch is not
    // taken.
    if (mode == ModChose::domino && prefs.GetInt(PrefsKeys::IS_FIRST_DOMINO) == 1 && level == 1) {
        prefs.SetInt(PrefsKeys::IS_FIRST_DOMINO, 0);
        prefs.Flush();
        Show(play, true);
        Show(ChildAt(play, 2), true);
        for (const char* name : {"Dieth(Clone)", "HowPlay", "dm"}) Show(engine().Find(name), false);
    } else if (mode == ModChose::story) {
        Show(play, true);
        if (prefs.GetInt(PrefsKeys::IS_FIRST_STORY) == 1) {
            prefs.SetInt(PrefsKeys::IS_FIRST_STORY, 0);
            prefs.Flush();
            Show(ChildAt(play, 2), true);
        }
    } else {
        Show(play, true);
    }
}

void ChooseEnamy::Gradien() {
    if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
    // The selected image is faded but stays active, so LayOut still sees the pick and keeps its
    // arrow, while unpicked markers lose theirs with the indicator.
    SetImageAlpha(Selected(), 0.03f);
    Show(NotSelected(), false);
}

Routine ChooseEnamy::DelayEff() {
    if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed("UIClick");
    Ref<GameObject> ring = Ring();
    if (!ring) co_return;
    ring->SetActive(true);
    ring->transform().SetLocalScale({5, 5, 5});
    for (int i = 0; i < 19; ++i) {
        co_await Wait(0.01);
        // The ring can disappear during a wait, so it is tested again before each step.
        if (!ring) co_return;
        ring->transform().SetLocalScale(ring->transform().localScale() - Vec3{0.25f, 0.25f, 0.25f});
    }
    ring->SetActive(false);
}

}  // namespace pelmora
