// Camera brain: a camera driven by shots placed in the scene.
//
// A VirtualCamera is a shot: where the camera should stand (its own position, or a followed
// transform plus an offset), how much it shows (an orthographic size) and a priority. A
// CameraBrain on the object of a Camera moves that camera, after every LateUpdate, to the live
// shot of highest priority, easing from the last framing over `blendTime` seconds of game
// time whenever the live shot changes. Without a live shot the brain leaves the camera alone,
// so scripts and rigs that move the camera themselves keep working beside it.
//
// Limitations: position and orthographic size only (the camera's rotation is ignored anyway);
// a tie in priority goes to the shot created first.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Camera;

/// One shot the brain may cut or blend to.
class VirtualCamera : public Component {
  public:
    int priority = 10;           ///< the live shot is the enabled one with the highest value
    float orthographicSize = 5;  ///< world units from the centre to the top edge
    Ref<Transform> follow;       ///< when set the shot centres on it; else on this object
    Vec3 offset;                 ///< world units added to the centre (z is ignored)

    void Fields(FieldVisitor& v) override;
    /// Where the shot centres, world units (z is not used).
    Vec3 Centre() const;
};

/// Sits beside a Camera and frames it on the live VirtualCamera.
class CameraBrain : public Component {
  public:
    float blendTime = 2;  ///< seconds of game time to ease into a new shot; 0 cuts

    void Fields(FieldVisitor& v) override;
    void LateUpdate() override;

    /// The enabled shot of highest priority in the scene, nullptr when none.
    VirtualCamera* LiveShot() const;

  private:
    Ref<VirtualCamera> live_;
    Vec3 fromPosition_;
    float fromSize_ = 0;
    float blended_ = 0;  ///< seconds since the live shot changed
};

}  // namespace pelmora
