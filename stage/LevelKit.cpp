/*
 * Carries out the kit's longer steps: icons and speech, camera moves, seating, throws and a
 * hazard's blows. Plain functions act at once on the character, prop or camera rig they are given
 * or look up, and return early when it is missing. The Routine ones spread their work over game
 * time, so they take Refs, since an object may vanish during a wait. ThrowStep ties the two
 * together: it poses the thrower, waits, calls Launch and reports its progress through `phase`.
 */
#include "stage/LevelKit.h"

#include "locale/Localization.h"
#include "platform/render.h"
#include "stage/Icon.h"

namespace pelmora::lv {

void ShowIcon(Playerlv3* player, std::string_view name) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>()) icon->Loadicon(name);
}

Routine StepMove(Ref<Transform> target, Vec3 delta, int steps, float interval) {
    for (int i = 0; i < steps; ++i) {
        // Tested before each move, since the target may be destroyed during a wait. Five steps of
        // 0.1 at 0.01 s cover 0.5 units; the wait after the last move still counts.
        if (!target) co_return;
        target->Translate(delta);
        co_await Wait(interval);
    }
}

void Seat(Playerlv3& rider, Transform* vehicle, Vec3 local) {
    EnableComponent<CapsuleCollider2D>(&rider.gameObject(), false);
    if (auto* rb = rider.gameObject().GetComponent<Rigidbody2D>())
        rb->SetBodyType(RigidbodyType2D::Kinematic);
    if (!vehicle) return;
    rider.transform().SetParent(vehicle);
    // Set after parenting, so `local` is measured from the vehicle.
    rider.transform().SetLocalPosition(local);
}

const std::vector<Ref<Transform>>& CameraPoints() {
    // An empty list that lives on, so a reference can be returned even without a rig.
    static const std::vector<Ref<Transform>> none;
    CameraManager* rig = Camera();
    return rig ? rig->postMoveTo : none;
}

Routine ZoomTo(const std::vector<Ref<Transform>>& points, float value, int point, float speed) {
    CameraManager* rig = Camera();
    if (!rig || point < 0 || point >= int(points.size()) || !points[size_t(point)]) co_return;
    Vec3 p = points[size_t(point)]->position();
    Routine zoom = rig->SetZommCamera(value, p.x, p.y, speed);
    co_await zoom;
}

void SeatRider(Playerlv3* rider, GameObject* vehicleBody, Vec3 local) {
    if (!rider) return;
    Trigger(rider, "sitdown");
    Seat(*rider, vehicleBody ? &vehicleBody->transform() : nullptr, local);
}

void Say(Playerlv3* player, WordIDs line) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>())
        icon->MakeText(Localization::Of(icon->engine()).Text(line));
}

void Say(Playerlv3* player, std::string_view text) {
    if (!player || !player->icon) return;
    if (auto* icon = player->icon->GetComponent<Icon>()) icon->MakeText(std::string(text));
}

float PanCameraX(float speed) {
    CameraManager* rig = Camera();
    pelmora::Camera* cam = rig ? rig->camera() : nullptr;
    if (!cam) return 0;
    Transform& t = cam->transform();
    t.Translate({speed * rig->time().deltaTime, 0, 0});
    return t.position().x;
}

void StartZoom(const std::vector<Ref<Transform>>& points, float value, int point, float speed) {
    CameraManager* rig = Camera();
    if (!rig || point < 0 || point >= int(points.size()) || !points[size_t(point)]) return;
    Vec3 p = points[size_t(point)]->position();
    rig->StartRoutine(rig->SetZommCamera(value, p.x, p.y, speed));
}

// The beats are taken by value, so the rows outlive the caller's list during the waits.
Routine IconBeats(std::vector<IconBeat> beats) {
    for (const IconBeat& beat : beats) {
        ShowIcon(beat.who.get(), beat.icon);
        if (beat.seconds > 0) co_await Wait(beat.seconds);
    }
}

void Launch(GameObject* prop, Vec2 velocity, float spin, float mass) {
    if (!prop) return;
    auto* body = GetOrAdd<Rigidbody2D>(*prop);
    if (mass > 0) body->SetMass(mass);
    body->SetVelocity(velocity);
    GetOrAdd<PolygonCollider2D>(*prop)->SetEnabled(true);
    body->SetAngularVelocity(spin);
}

// `phase` is held by reference across the waits, so the caller's int must outlive the routine.
// With the default beat the launch comes at 0.5 s, the hit sound at 0.9 s and the end at 1.5 s.
Routine ThrowStep(Ref<Playerlv3> thrower, Ref<GameObject> prop, ThrowBeat beat, int& phase,
                  int holding, std::function<void()> released) {
    if (!thrower || !thrower->amin) co_return;
    Animator& model = *thrower->amin;
    model.SetFloat("Blend", beat.blend);
    model.transform().SetLocalEulerAngles({0, beat.velocity.x < 0 ? -90.0f : 90.0f, 0});
    model.SetTrigger("nem");
    EnableComponent<CapsuleCollider2D>(&thrower->gameObject(), false);
    if (beat.mood) ShowIcon(thrower.get(), beat.mood);
    phase = holding;
    co_await Wait(beat.hold);
    Launch(prop.get(), beat.velocity, beat.spin, beat.mass);
    // The phase changes before `released` runs, so the callback already sees holding + 1.
    phase = holding + 1;
    if (released) released();
    co_await Wait(beat.toHit);
    PlayEffect(&SoundManager::hit);
    if (beat.after > 0) co_await Wait(beat.after);
}

bool KillCharacter(GameObject& victim) {
    auto* player = victim.GetComponent<Playerlv3>();
    if (!player) return false;
    player->Ondie();
    player->OnDieFocore2D(0, 0);
    return true;
}

void SeverLimb(GameObject& limb, Random& random) {
    auto* joint = limb.GetComponent<HingeJoint2D>();
    if (!joint) return;
    // The hinge is freed first, so the velocity carries the limb off instead of pulling on the
    // rest of the ragdoll.
    joint->SetEnabled(false);
    if (auto* body = limb.GetComponent<Rigidbody2D>())
        body->SetVelocity({float(random.Range(-5, 5)), float(random.Range(-5, 5))});
}

}  // namespace pelmora::lv
