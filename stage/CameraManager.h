// CameraManager: the level scene's camera rig.
//
// The rig object carries this component (and optionally an animator for scripted camera
// moves); its child 0 is the orthographic main camera. On its first frame the rig widens the
// view on screens no wider than 3:2 by a rule of mode and level. Level scripts zoom and pan
// with SetZommCamera (an easing run after all frame updates) and shake the view with Vibrate
// (strong, at most one at a time plus a 1 s cool-down) or Vibrate1 (light, unguarded).
#pragma once

#include <vector>

#include "platform/engine.h"
#include "state/ModChose.h"

namespace pelmora {

class Camera;

class CameraManager : public Component {
  public:
    /// The scene's rig, set when it is created.
    static Ref<CameraManager> instance;
    /// Screens wider than this (width / height) keep the scene's framing.
    static constexpr float kWideAspect = 1.5f;

    Ref<Transform> camPos;                   ///< the camera, child 0 of the rig
    std::vector<Ref<Transform>> postMoveTo;  ///< zoom and pan targets of the level scripts
    bool istruew = true;                     ///< false while a strong shake or its cool-down runs
    bool isZoom = false;                     ///< true while a zoom is in progress
    float tagetzomSide = 0;                  ///< target orthographic size of the zoom, world units
    float speedZoom = 0;                     ///< easing rate of the zoom, per second
    Vec3 postZoom;                           ///< target camera position of the zoom (z unused)

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    /// StartAnmation, for the scene's animation and button events.
    void Messages(MessageTable& t) override;

    /// The increase of the orthographic size for (mode, level) on a screen no wider than 3:2.
    static float FitIncrease(ModChose mode, int level);

    /// Adds `valueChange` to the camera's orthographic size at once (world units).
    void SetOrThographicSize(float valueChange);
    /// Zooms by `value` (added to the current size; negative zooms in) while panning to
    /// (`post_x`, `post_y`), easing at rate `sp` per second. Ends when the size is reached.
    Routine SetZommCamera(float value, float post_x, float post_y, float sp);
    /// The strong shake: five jolts of up to 0.5 units, then 1 s of cool-down; dropped while
    /// another strong shake or its cool-down runs.
    Routine Vibrate();
    /// The light shake: five jolts of up to 0.2 units; may overlap another.
    Routine Vibrate1();
    /// Enables the rig's animator and sets its "LEVEL" to Uimanager.checkValueLevel.
    void StartAnmation();

    /// The camera component of camPos (else the main camera), nullptr when none.
    Camera* camera() const;

  private:
    void FitToScreen();
    Routine Shake(float step, float range);
    void DisableAnimator();
};

}  // namespace pelmora
