/*
 * Runs a scene with a bike, a car and three players, driven by the number in check. Odd values
 * from 1 to 11 wait in Update for a vehicle or a player to pass a point; even values name the beat
 * that a coroutine plays. DelayStart takes the story from 0 to 8, where it rests until Play starts
 * DelayPlay, which carries it from 8 to 12. Riders are children of a vehicle while seated, so
 * moving or freezing the vehicle affects them too.
 */
#include "levels/Story7.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/EnamyIK.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"
#include "stage/TNT.h"

namespace pelmora {

namespace {

// Poses and turns mostly go to the animator's transform, while Seat and the collider helpers work
// on the player's own transform and object. The two offsets are separate, so undoing one does not
// undo the other.
Transform& Model(Playerlv3& p) {
    return p.amin->transform();
}

void Pose(Playerlv3& p, float blend, const char* trigger) {
    p.amin->SetFloat("Blend", blend);
    p.amin->SetTrigger(trigger);
}

void SetCollider(Playerlv3& p, bool on) {
    if (auto* c = p.gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(on);
}

// Each call adds another EnamyIK, and DisableHandHold switches off just the one that GetComponent
// returns, so call this once per player.
void AddHandHold(Playerlv3& p, Transform* goal) {
    auto* ik = p.amin->gameObject().AddComponent<EnamyIK>();
    ik->handValue = 1;
    ik->leftHand = goal;
}

void DisableHandHold(Playerlv3& p) {
    if (auto* ik = p.amin->gameObject().GetComponent<EnamyIK>()) ik->SetEnabled(false);
}

void DisableWheel(Transform& body, int child) {
    if (Transform* wheel = body.GetChild(child))
        if (auto* joint = wheel->gameObject().GetComponent<WheelJoint2D>())
            joint->SetEnabled(false);
}

}  // namespace

Ref<Story7> Story7::instance;

void Story7::Fields(FieldVisitor& v) {
    v.Field("playerBoy", playerBoy);
    v.Field("playerGirl", playerGirl);
    v.Field("playerBoyCar", playerBoyCar);
    v.Field("byke", byke);
    v.Field("car", car);
    v.Field("tagetByke", tagetByke);
    v.Field("tagetWalking", tagetWalking);
    v.Field("tagetCar", tagetCar);
    v.Field("tagetTakeHand", tagetTakeHand);
    v.Field("tagetIK", tagetIK);
    v.Field("lovePaticCal", lovePaticCal);
    v.Field("sky", sky);
    v.Field("mtGirl", mtGirl);
    v.Field("campost", campost);
    v.Field("check", check);
}

void Story7::Awake() {
    instance = this;
}

void Story7::Start() {
    StartRoutine(DelayStart());
}

// The physics body sits on the first child of byke, not on byke itself, and is looked up again on
// each call. The result is null if the child or its Rigidbody2D is missing, but Update and the
// coroutines use it without a test, so the scene must provide both. CarBody follows the same rule.
Rigidbody2D* Story7::BikeBody() const {
    Transform* body = byke->transform().GetChild(0);
    return body ? body->gameObject().GetComponent<Rigidbody2D>() : nullptr;
}

Rigidbody2D* Story7::CarBody() const {
    Transform* body = car->transform().GetChild(0);
    return body ? body->gameObject().GetComponent<Rigidbody2D>() : nullptr;
}

// Turning the collider off and making the body kinematic stops physics from pushing the rider
// about, so the rider simply follows the vehicle. The parent has to be set before the position,
// because local is measured in the vehicle's space.
void Story7::Seat(Playerlv3& rider, Transform& vehicle, Vec3 local) {
    SetCollider(rider, false);
    if (auto* rb = rider.gameObject().GetComponent<Rigidbody2D>())
        rb->SetBodyType(RigidbodyType2D::Kinematic);
    rider.transform().SetParent(&vehicle);
    rider.transform().SetLocalPosition(local);
}

Routine Story7::Zoom(float value, int point, float speed) {
    if (!CameraManager::instance || point >= int(campost.size()) || !campost[point]) co_return;
    Vec3 p = campost[point]->position();
    Routine zoom = CameraManager::instance->SetZommCamera(value, p.x, p.y, speed);
    co_await zoom;
}

void Story7::Update() {
    Rigidbody2D* bike = BikeBody();
    Rigidbody2D* carBody = CarBody();
    // Both hand holds use tagetIK as their goal, so keeping it at a fixed offset from the boy's
    // model makes the two hands meet while the pair walks.
    if (tagetIK) tagetIK->SetPosition(Model(*playerBoy).position() + kIKOffset);

    if (check == 1 && bike->transform().position().x >= tagetByke->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    // The boy's progress is read from the first child of his model, not from the model itself. If
    // that child is missing, the story stays in this state.
    if (check == 3) {
        Transform* lead = Model(*playerBoy).GetChild(0);
        if (lead && lead->position().x >= tagetWalking->position().x) {
            check = 4;
            StartRoutine(DelayStart());
        }
    }
    if (check == 5 && carBody->transform().position().x <= tagetCar->position().x) {
        check = 6;
        StartRoutine(DelayStart());
    }
    if (check == 7 && Model(*playerGirl).position().x >= tagetCar->position().x) {
        check = 8;
        StartRoutine(DelayStart());
    }
    if (check == 9) {
        Transform* lead = Model(*playerBoy).GetChild(0);
        if (lead && lead->position().x <= bike->transform().position().x) {
            check = 10;
            StartRoutine(DelayPlay());
        }
    }
    // Holds the bike at the boy's hand by overwriting its position each frame. This test comes
    // after the one for 9, so the hold begins in the same frame that sets 10, and it ends when
    // DelayPlay sets 11.
    if (check == 10) bike->transform().SetPosition(tagetTakeHand->position());
    // Fires one unit short of the car: with the car at x = 20, the bike triggers the crash at 19.
    if (check == 11 && bike->transform().position().x >= carBody->transform().position().x - 1) {
        check = 12;
        StartRoutine(DelayPlay());
    }
}

void Story7::Play() {
    StartRoutine(DelayPlay());
}

Routine Story7::DelayStart() {
    Rigidbody2D* bike = BikeBody();
    Rigidbody2D* carBody = CarBody();
    Playerlv3& boy = *playerBoy;
    Playerlv3& girl = *playerGirl;
    Playerlv3& rich = *playerBoyCar;
    switch (check) {
        case 0: {
            lv::SetChoose(false);
            co_await Wait(0.1);
            lv::PlayEffect(&SoundManager::sadLoveStory);
            boy.CreateIcon();
            girl.CreateIcon();
            rich.CreateIcon();
            Pose(boy, 0.25f, "sitdown");
            Model(boy).Rotate({0, -90, 0});
            Seat(boy, bike->transform(), {-0.112f, 0.223f, -0.19f});
            // The tilt is relative to the bike, so it is set after Seat has made the bike the
            // parent.
            boy.transform().SetLocalEulerAngles({0, 0, -5});
            Pose(girl, 0, "sitdown");
            if (girl.vay) girl.vay->SetActive(true);
            girl.ColorChange(mtGirl);
            Seat(girl, bike->transform(), {-0.425f, 0.138f, -1.09f});
            co_await Wait(1);
            rich.amin->SetTrigger("sitdown");
            Model(rich).Rotate({0, 90, 0});
            Seat(rich, carBody->transform(), {0, 0, 0});
            rich.transform().Translate({-0.3f, 0, 0});
            bike->SetVelocity({10, 0});
            check = 1;
            break;
        }
        case 2: {
            // Both riders are still children of the bike. Freezing it keeps their parent still
            // while the walk plays on their models.
            bike->SetConstraints(kFreezeAll);
            co_await Wait(1);
            // Clears the five-degree tilt given for riding, so that the boy walks upright.
            boy.transform().SetLocalRotation(Quat());
            Model(boy).SetLocalEulerAngles({0, 90, 0});
            Model(boy).Translate({0, -0.22f, 0});
            Pose(boy, 0, "walking");
            boy.amin->speed = 0.7f;
            Model(girl).SetLocalEulerAngles({0, 90, 0});
            Model(girl).Translate({-0.8f, -0.22f, 0});
            Pose(girl, 0.125f, "walking");
            AddHandHold(boy, tagetIK.get());
            co_await Wait(0.2);
            AddHandHold(girl, tagetIK.get());
            // The song was started in the first beat. Looping lets it last through the long waits
            // that follow, and the isPlaying test avoids restarting it halfway.
            if (AudioSource* music = lv::Effect(&SoundManager::sadLoveStory)) {
                music->loop = true;
                if (!music->isPlaying()) music->Play();
            }
            co_await Wait(2);
            if (auto* skyAnim = sky->GetComponent<Animator>()) skyAnim->SetEnabled(true);
            check = 3;
            break;
        }
        case 4: {
            DisableHandHold(boy);
            DisableHandHold(girl);
            boy.amin->SetTrigger("sitdown");
            Model(boy).SetLocalEulerAngles({0, 180, 0});
            Model(boy).Translate({0, -0.2f, 0});
            Pose(girl, 0, "sitdown");
            Model(girl).SetLocalEulerAngles({0, 180, 0});
            Model(girl).Translate({0, -0.2f, 0.38f});
            co_await Wait(3);
            Model(girl).SetLocalEulerAngles({0, 180, 11});  // leaning together
            Model(boy).SetLocalEulerAngles({0, 180, -8});
            lovePaticCal->SetActive(true);
            co_await Wait(12);
            sky->SetActive(false);
            if (SoundManager::instance)
                StartRoutine(
                    SoundManager::instance->Smooth(SoundManager::instance->sadLoveStory, true));
            // The car's x scale has the opposite sign to its velocity throughout: -1 when it
            // drives right, 1 when it drives left. Change both together or it will drive
            // backwards. This leg lasts 11 seconds before the car turns, up to about 66 units at
            // speed 6 if nothing slows it.
            carBody->transform().SetLocalScale({-1, 1, 1});
            carBody->SetVelocity({6, 0});
            co_await Wait(2);
            lovePaticCal->SetActive(false);
            Model(girl).SetLocalEulerAngles({0, 180, 0});
            Model(boy).SetLocalEulerAngles({0, 180, 0});
            girl.transform().Translate({0.1f, 0, 0});
            co_await Wait(1);
            lv::ShowIcon(&girl, "het");
            StartRoutine(Zoom(-3.5f, 0, 1.5f));
            co_await Wait(2);
            lv::ShowIcon(&girl, "love");
            co_await Wait(1.5);
            lv::ShowIcon(&boy, "liec");
            co_await Wait(1.5);
            lv::ShowIcon(&girl, "xe");
            co_await Wait(1.5);
            lv::ShowIcon(&boy, "nomoney");
            co_await Wait(1.5);
            lv::ShowIcon(&girl, "buon");
            carBody->transform().SetLocalScale({1, 1, 1});
            carBody->SetVelocity({-10, 0});
            StartRoutine(Zoom(1, 1, 3));
            co_await Wait(1);
            // The next test asks whether the car is at or left of tagetCar, so it is armed only
            // once the car is on its way back from the right.
            check = 5;
            break;
        }
        case 6: {
            carBody->SetConstraints(kFreezeAll);
            lv::ShowIcon(&rich, "love");
            co_await Wait(1.5);
            lv::ShowIcon(&girl, "cuoi");
            lv::ShowIcon(&boy, "cuoi");
            co_await Wait(1.5);
            lv::ShowIcon(&girl, "love");
            co_await Wait(1.5);
            lv::ShowIcon(&boy, "het");
            Pose(girl, 0.125f, "walking");
            Model(girl).SetLocalEulerAngles({0, 90, 0});
            check = 7;
            break;
        }
        case 8: {
            girl.amin->SetTrigger("sitdown");
            Model(girl).Rotate({0, 180, 0});
            Model(girl).SetLocalPosition({0, 0, 0});
            Model(girl).SetLocalPosition({0.5f, -0.5f, 0});
            // Seat also moves the girl from the bike to the car, so the later throw of the bike
            // does not take her along. check is left at 8: Update has no test for that value, and
            // DelayPlay starts from it.
            Seat(girl, carBody->transform(), {0, 0, 0});
            lv::CompleteOpening();
            break;
        }
        default:
            break;
    }
}

// The branch is chosen from check on entry, so a call to Play before the opening has reached 8
// falls through to default and does nothing.
Routine Story7::DelayPlay() {
    Rigidbody2D* bike = BikeBody();
    Rigidbody2D* carBody = CarBody();
    Playerlv3& boy = *playerBoy;
    switch (check) {
        case 8: {
            StartRoutine(Zoom(2.5f, 0, 10));
            co_await Wait(2);
            carBody->transform().SetLocalScale({-1, 1, 1});
            // The car was frozen when it stopped for the girl, so the constraints must be lifted
            // before a velocity can move it.
            carBody->SetConstraints(kConstraintNone);
            carBody->SetVelocity({10, 0});
            if (auto* engineSound = carBody->gameObject().GetComponent<AudioSource>())
                engineSound->Play();
            co_await Wait(2);
            lv::ShowIcon(&boy, "buon");
            co_await Wait(2);
            carBody->transform().SetLocalScale({1, 1, 1});
            carBody->SetVelocity({-15, 0});
            co_await Wait(0.5);
            Model(boy).Rotate({0, 90, 0});
            Model(boy).Translate({0, 0.22f, 0});
            boy.amin->SetTrigger("run");
            boy.amin->speed = 1;
            // The boy has to leave the bike before it is held at his hand and thrown, or he would
            // be carried along with it.
            boy.transform().SetParent(nullptr);
            check = 9;
            break;
        }
        case 10: {
            Model(boy).SetLocalEulerAngles({0, 90, 0});
            Pose(boy, 1, "nem");
            co_await Wait(1);
            // Moving to 11 first ends the hold in Update; otherwise the next frame would pull the
            // bike back. No wait separates this from the launch, so Update cannot run in between.
            check = 11;
            bike->SetConstraints(kConstraintNone);
            bike->SetVelocity({25, 4});
            // The crash beat can start during this wait and run alongside this routine. That works
            // because what follows here touches the music and the boy, while the crash handles the
            // vehicles, the bomb and the other two players.
            co_await Wait(2);
            lv::PlayEffect(&SoundManager::sadLoveStory);
            Model(boy).SetLocalEulerAngles({0, -90, 0});
            Pose(boy, 0.25f, "walking");
            break;
        }
        case 12: {
            Transform& bikeT = bike->transform();
            Transform& carT = carBody->transform();
            DisableWheel(bikeT, 0);
            DisableWheel(bikeT, 1);
            DisableWheel(carT, 0);
            DisableWheel(carT, 1);
            // Detaching runs from the highest index down because each removal shifts the later
            // children. Going up, removing child 0 would turn child 1 into child 0, so GetChild(1)
            // would return the old child 2 and the old child 1 would be missed.
            for (int i : {2, 1, 0})
                if (Transform* part = carT.GetChild(i)) part->SetParent(nullptr);
            if (Transform* bomb = bikeT.GetChild(2)) {
                if (auto* tnt = bomb->gameObject().GetComponent<TNT>()) tnt->No();
                bomb->Translate({0.3f, -1.5f, 0});
                bomb->SetParent(nullptr);
            }
            // Seat switched the riders' colliders off. This one comes back now and the girl's a
            // tenth of a second later in DelayFix, which also shifts her, so the two do not become
            // solid in the same instant.
            SetCollider(*playerBoyCar, true);
            Invoke("DelayFix", 0.1f, [this] { DelayFix(); });
            break;
        }
        default:
            break;
    }
    co_return;
}

void Story7::DelayFix() {
    SetCollider(*playerGirl, true);
    playerGirl->transform().Translate({-0.5f, 0.5f, 0});
}

}  // namespace pelmora
