// The view check: what a player sees while a level plays, measured with the window's bounds.
//
// The level report feeds it frames; it looks at the screen boxes of characters, markers,
// emotion icons, speech bubbles and props (platform/view_bounds.h, the same functions the
// window draws with) and collects one failure line per broken rule, naming the level, the
// frame and game time, the object and the rule:
//   - opening: every emotion icon and speech bubble on show lies inside the view and nothing
//     covers it (no marker picture, no prop drawn above it);
//   - choice open: every candidate and its marker lie inside the view with a margin, no two
//     markers overlap, no marker covers a character's face or an emotion icon on show;
//   - first death: the dying character is inside the view and no opaque prop drawn above it
//     hides most of it;
//   - every frame: no character's feet sink below the top of the ground or wall under it (a
//     static or kinematic collider that belongs to no character and is not the vehicle it
//     rides) by more than its drawn shoe; a fallen ragdoll counts once it rests (reported once
//     per character).
// A fallen character drawn as a 2D ragdoll is measured by its parts as the window draws them.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/view_bounds.h"

namespace pelmora {

class PictureSet;

/// A character as the window draws it now (its figure, or its 2D ragdoll once fallen): its
/// name and its screen box (pixels, origin bottom-left), the boxes the view check measures.
struct ScreenFigure {
    std::string name;
    Box2 body;
};
std::vector<ScreenFigure> FiguresOnScreen(Engine& engine);

/// The content's pictures as the view check reads them (faulty ones are the content check's).
std::shared_ptr<const PictureSet> ViewCheckPictures(Content& content);

class ViewCheck {
  public:
    /// Margin candidates and markers keep from the screen edges, dp.
    static constexpr float kMarginDp = 8;
    /// How far a foot bone may sit below the top of the floor it stands on, in limb
    /// thicknesses: the window draws the shoe 1.5 limbs tall around the bone, and a sitting or
    /// crouching foot seen from the side sits up to half a limb lower again, while still
    /// showing on the surface.
    static constexpr float kFloorToleranceLimbs = 2.0f;
    /// How far a resting ragdoll's part colliders may sink into the floor, world units.
    static constexpr float kRagdollTolerance = 0.1f;
    /// Below this speed (units/s) every part of a fallen ragdoll counts as resting.
    static constexpr float kRestingSpeed = 0.5f;
    /// Part of a character's body an opaque prop may cover before it counts as hidden.
    static constexpr float kHiddenPart = 0.5f;
    /// Part of the dying character's body that must be on the screen.
    static constexpr float kOnScreenPart = 0.75f;

    /// `pictures` (the content's, loaded once for many runs) or, when null, its own load.
    ViewCheck(Engine& engine, std::string scene,
              std::shared_ptr<const PictureSet> pictures = nullptr);
    ~ViewCheck();

    /// A frame of the opening (before the choice opens).
    void Opening(int frame);
    /// The frame the choice opens.
    void ChoiceOpen(int frame);
    /// The frame `dying` was recorded as the first death.
    void FirstDeath(int frame, GameObject& dying);
    /// Every frame: feet against the floor under them.
    void Floors(int frame);

    const std::vector<std::string>& failures() const { return failures_; }

  private:
    void Fail(int frame, const std::string& object, const std::string& rule);

    Engine& engine_;
    std::string scene_;
    std::shared_ptr<const PictureSet> pictures_;  // tells the ragdoll parts by their drawing
    std::unordered_map<std::string, std::string> drawings_;  // sprite name -> its drawing
    std::vector<std::string> failures_;
    std::set<std::string> reported_;  // (object, rule) pairs already failed
    struct FloorCache;
    std::unique_ptr<FloorCache> floorCache_;  // floors and figures kept for it, made on first use
};

}  // namespace pelmora
