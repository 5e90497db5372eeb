/*
 * Gives level scripts shared steps for players, bodies and the camera. A missing player, icon,
 * object or camera rig makes a step do nothing or return null or 0, so callers need no check of
 * their own first. ZoomCamera and StepMove are routines that run over time, while PanCameraX moves
 * one frame's worth per call and has to be called every frame.
 */
#include "levels/LevelScript.h"

#include "locale/Localization.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "stage/Icon.h"

namespace pelmora::lv {

void ShowIcon(Playerlv3* player, std::string_view name) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>()) icon->Loadicon(name);
}

void Say(Playerlv3* player, WordIDs line) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>())
        icon->MakeText(Localization::Of(icon->engine()).Text(line));
}

void SeatRider(Playerlv3* rider, GameObject* vehicleBody, Vec3 local) {
    if (!rider) return;
    Trigger(rider, "sitdown");
    EnableComponent<CapsuleCollider2D>(&rider->gameObject(), false);
    // Kinematic, so gravity does not pull the rider off the vehicle it is parented to below.
    if (auto* rb = rider->gameObject().GetComponent<Rigidbody2D>())
        rb->SetBodyType(RigidbodyType2D::Kinematic);
    if (!vehicleBody) return;
    rider->transform().SetParent(&vehicleBody->transform());
    rider->transform().SetLocalPosition(local);
}

Rigidbody2D* Body2D(GameObject* object) {
    if (!object) return nullptr;
    if (auto* body = object->GetComponent<Rigidbody2D>()) return body;
    return object->AddComponent<Rigidbody2D>();
}

Routine ZoomCamera(float value, int point, float speed) {
    CameraManager* rig = Camera();
    if (!rig || point < 0 || point >= int(rig->postMoveTo.size()) || !rig->postMoveTo[point])
        co_return;
    Vec3 p = rig->postMoveTo[point]->position();
    co_await rig->SetZommCamera(value, p.x, p.y, speed);
}

float PanCameraX(float speed) {
    CameraManager* rig = Camera();
    if (!rig) return 0;
    pelmora::Camera* cam = rig->camera();
    if (!cam) return 0;
    Transform& t = cam->transform();
    t.Translate({speed * rig->time().deltaTime, 0, 0});
    return t.position().x;
}

// The delta is per step, not the total: 20 steps of 0.1 move 2 units.
Routine StepMove(Ref<Transform> target, Vec3 delta, int steps, float interval) {
    for (int i = 0; i < steps; ++i) {
        if (!target) co_return;
        target->Translate(delta);
        co_await Wait(interval);
    }
}

}  // namespace pelmora::lv
