// ChooseEnamy: one choice marker, floating over its character.
//
// Layout (content/templates/choice_marker.json): child 0 is the visual root; the root's child 1
// is the not-selected indicator, its child 2 the selected image, and its child 0 holds the tap
// ring as its child 1. On its first frame the marker registers with EnamyChoseManager and
// links itself into its character's ChoiceTarget.
#pragma once

#include "platform/engine.h"
#include "platform/view_bounds.h"

namespace pelmora {

class Animator;

class ChooseEnamy : public Component {
  public:
    /// Smallest side of every tap target (the body area and the bubble), dp.
    static constexpr float kMinTapDp = 48;
    /// Side of the bubble at rest, dp.
    static constexpr float kBubbleDp = 56;
    /// The most the bubble grows while it pulses (the introduction's pop doubles it).
    static constexpr float kMaxPulse = 2;
    /// Gap between the bubble at its largest and the face, dp.
    static constexpr float kFaceGapDp = 6;
    /// The HUD band (key counter, coins, pause) across the top of the screen, as a part of the
    /// screen height; the bubble at its largest stays below it.
    static constexpr float kHudBand = 0.15f;
    /// Margin the bubble keeps from the screen edges, dp.
    static constexpr float kEdgeDp = 8;

    Ref<Transform> taget;  ///< the character the marker belongs to

    // A marker a level script points at a character it makes itself has no target in its scene.
    void Fields(FieldVisitor& v) override { v.Field("taget", taget, kOptional); }
    void Start() override;
    void Update() override;
    bool OnTap() override {
        OnMouseChoose();
        return true;
    }

    /// The tap handler.
    void OnMouseChoose();
    /// Sets the target and links the marker into the target's character.
    void GetTaget(Transform* target);
    /// Dims the marker once Play was pressed.
    void Gradien();
    /// The tap ring: shrinks from scale 5 to 0.25 and hides.
    Routine DelayEff();

    /// Where the bubble may go: the screen inside its edge margin and below the HUD band,
    /// world units.
    static Box2 BubbleArea(const WorldView& view);
    /// The character's figure as drawn; false when it has none on show.
    bool Figure(FigureShape* out) const;
    /// Half the side of the bubble at its largest pulse, world units; measured from the
    /// marker's scale at rest, so a pulse under way does not widen the room kept for it.
    float BubbleReach(const WorldView& view) const;
    /// The bubble's centre now, world units.
    Vec2 BubbleCentre() const;
    /// Moves the bubble's centre to `centre` (world units).
    void PlaceBubble(Vec2 centre);

    GameObject* Root() const;
    GameObject* NotSelected() const;
    GameObject* Selected() const;
    GameObject* Ring() const;
    /// The number-and-shape badge under the bubble, shown with clear markers on.
    void ShowBadge(GameObject* root, bool shown);

  private:
    /// The marker's own scale before any pulse swells it (read on its first frame).
    float restScale_ = 1;
    // The character's animator as last found, for `animatorOf_`, kept until the scene's shape
    // changes: the figure is asked for several times a frame.
    mutable Animator* animator_ = nullptr;
    mutable const Transform* animatorOf_ = nullptr;
    mutable uint64_t animatorShape_ = UINT64_MAX;

    void Link();
    /// Sizes the body tap area to the character, places the bubble beside its head and shows
    /// the arrow only with the indicator or the selected image.
    void LayOut();
};

}  // namespace pelmora
