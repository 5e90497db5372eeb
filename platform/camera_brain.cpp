/*
 * Chooses the live shot anew each LateUpdate and places the camera between a stored starting frame
 * and that shot's current centre, so a moving target is tracked during the blend and after it.
 */
#include "platform/camera_brain.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/render.h"

namespace pelmora {

void VirtualCamera::Fields(FieldVisitor& v) {
    v.Field("priority", priority);
    v.Field("orthographicSize", orthographicSize);
    v.Field("follow", follow, kOptional);
    v.Field("offset", offset);
}

Vec3 VirtualCamera::Centre() const {
    Vec3 base = follow ? follow->position() : transform().position();
    return base + offset;
}

void CameraBrain::Fields(FieldVisitor& v) {
    v.Field("blendTime", blendTime);
}

VirtualCamera* CameraBrain::LiveShot() const {
    VirtualCamera* best = nullptr;
    // Only a strictly higher priority replaces the best so far, so the first one found wins a tie.
    for (VirtualCamera* shot : engine().FindObjectsOfType<VirtualCamera>())
        if (shot->isActiveAndEnabled() && (!best || shot->priority > best->priority)) best = shot;
    return best;
}

void CameraBrain::LateUpdate() {
    Camera* cam = gameObject().GetComponent<Camera>();
    VirtualCamera* shot = LiveShot();
    if (!cam || !shot) {
        // Forgetting the shot makes its return start a fresh blend.
        live_.Reset();
        return;
    }
    Transform& t = cam->transform();
    if (live_.get() != shot) {
        // A new shot: ease from wherever the camera stands now.
        live_ = shot;
        fromPosition_ = t.position();
        fromSize_ = cam->orthographicSize;
        blended_ = 0;
    }
    blended_ += time().deltaTime;
    // With blendTime 2, half a second gives w 0.25. Zero skips the division and cuts.
    float w = blendTime > 0 ? std::clamp(blended_ / blendTime, 0.0f, 1.0f) : 1.0f;
    Vec3 to = shot->Centre();
    Vec3 from = fromPosition_;
    // The camera keeps the z it had when the blend began.
    t.SetPosition({Lerp(from.x, to.x, w), Lerp(from.y, to.y, w), from.z});
    cam->orthographicSize = Lerp(fromSize_, shot->orthographicSize, w);
}

}  // namespace pelmora
