/*
 * Runs the scene by turns of watching and acting. Update compares x positions with marks; once a
 * character or vehicle has passed its mark, it raises `check` and starts a routine, whose switch
 * plays the case for that value. A case that leaves `check` on an odd number arms the next
 * comparison in Update. The opening comes to rest at 8, with the girl in the car, and Play carries
 * on from there up to 12. Start, Update, Play and DelayFix return at once while HasCast fails, so
 * the routines use the cast without testing it again.
 */
#include "levels/story/Story7.h"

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

// The blend goes in ahead of the trigger, so the pose that the trigger starts has its own blend
// value and not the one left over from the last pose.
void Pose(Playerlv3& p, float blend, const char* trigger) {
    p.amin->SetFloat("Blend", blend);
    p.amin->SetTrigger(trigger);
}

void SetCollider(Playerlv3& p, bool on) {
    if (auto* c = p.gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(on);
}

// Both walkers are given the same goal, `tagetIK`, which is how their hands meet. The component
// goes on the animator's own object, where DisableHandHold looks for it.
void AddHandHold(Playerlv3& p, Transform* goal) {
    auto* ik = p.amin->gameObject().AddComponent<EnamyIK>();
    ik->handValue = 1;
    ik->leftHand = goal;
}

void DisableHandHold(Playerlv3& p) {
    if (auto* ik = p.amin->gameObject().GetComponent<EnamyIK>()) ik->SetEnabled(false);
}

// `child` counts the body's present children, so call this before any of them is detached. A
// missing child or joint is passed over.
void DisableWheel(Transform& body, int child) {
    if (Transform* wheel = body.GetChild(child))
        if (auto* joint = wheel->gameObject().GetComponent<WheelJoint2D>())
            joint->SetEnabled(false);
}

}  // namespace

Ref<Story7> Story7::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story7& s) {
    // The chain stops at the first empty entry: with both `byke` and `car` empty, `byke` alone is
    // reported until it is filled.
    return s.Need(s.playerBoy, "playerBoy") && s.Need(s.playerGirl, "playerGirl") &&
           s.Need(s.playerBoyCar, "playerBoyCar") && s.Need(s.byke, "byke") &&
           s.Need(s.car, "car") && s.Need(s.tagetByke, "tagetByke") &&
           s.Need(s.tagetWalking, "tagetWalking") && s.Need(s.tagetCar, "tagetCar") &&
           s.Need(s.tagetTakeHand, "tagetTakeHand") && s.Need(s.tagetIK, "tagetIK") &&
           s.Need(s.lovePaticCal, "lovePaticCal") && s.Need(s.sky, "sky");
}
}  // namespace

// `check` is visited too, so a visitor that writes it changes which case the first DelayStart
// plays; the opening begins at 0.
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
    if (!HasCast(*this)) return;
    StartRoutine(DelayStart());
}

// Call it after HasCast, as `byke` is used untested. The result is null if the bike has no child 0
// or that child has no Rigidbody2D. CarBody works the same way.
Rigidbody2D* Story7::BikeBody() const {
    Transform* body = byke->transform().GetChild(0);
    return body ? body->gameObject().GetComponent<Rigidbody2D>() : nullptr;
}

Rigidbody2D* Story7::CarBody() const {
    Transform* body = car->transform().GetChild(0);
    return body ? body->gameObject().GetComponent<Rigidbody2D>() : nullptr;
}

// Each test writes the next `check` before it starts the routine: the routine picks its case by
// that value, and the next frame can't start it a second time. What moves right is tested with >=
// and what moves left with <=, because a mark is rarely hit exactly. At 10 units per second and 60
// frames per second the bike moves about 0.17 units a frame.
void Story7::Update() {
    if (!HasCast(*this)) return;
    Rigidbody2D* bike = BikeBody();
    Rigidbody2D* carBody = CarBody();
    // Set anew each frame so that the goal keeps up with the walking boy: his model at (2, 0, 0)
    // puts it at (1.7, 0.9, 0).
    if (tagetIK) tagetIK->SetPosition(lv::Model(*playerBoy).position() + kIKOffset);

    if (check == 1 && bike->transform().position().x >= tagetByke->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    // Child 0 of the boy's model is measured, both here and for his run back at 9; for the girl at
    // 7 it is the model itself.
    if (check == 3) {
        Transform* lead = lv::Model(*playerBoy).GetChild(0);
        if (lead && lead->position().x >= tagetWalking->position().x) {
            check = 4;
            StartRoutine(DelayStart());
        }
    }
    if (check == 5 && carBody->transform().position().x <= tagetCar->position().x) {
        check = 6;
        StartRoutine(DelayStart());
    }
    if (check == 7 && lv::Model(*playerGirl).position().x >= tagetCar->position().x) {
        check = 8;
        StartRoutine(DelayStart());
    }
    if (check == 9) {
        Transform* lead = lv::Model(*playerBoy).GetChild(0);
        if (lead && lead->position().x <= bike->transform().position().x) {
            check = 10;
            StartRoutine(DelayPlay());
        }
    }
    // Keeps the bike at `tagetTakeHand` during the second between the boy's arrival and the throw.
    // Standing after the test for 9, it already acts in the frame he arrives; case 10 ends it by
    // setting 11.
    if (check == 10) bike->transform().SetPosition(tagetTakeHand->position());
    // The margin of 1 starts the crash just before the two positions meet: with the car at x = 8
    // the bike counts as there from x = 7.
    if (check == 11 && bike->transform().position().x >= carBody->transform().position().x - 1) {
        check = 12;
        StartRoutine(DelayPlay());
    }
}

// Expects `check` at 8, where the opening leaves it. At a value such as 5 DelayPlay falls through
// to its default and nothing starts.
void Story7::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

// The switch reads `check` once, as the run begins. Raising it inside a case doesn't lead into
// another case; Update has to see the new value and start a new run.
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
            lv::Model(boy).Rotate({0, -90, 0});
            lv::Seat(boy, &bike->transform(), {-0.112f, 0.223f, -0.19f});
            boy.transform().SetLocalEulerAngles({0, 0, -5});
            Pose(girl, 0, "sitdown");
            if (girl.vay) girl.vay->SetActive(true);
            girl.ColorChange(mtGirl);
            lv::Seat(girl, &bike->transform(), {-0.425f, 0.138f, -1.09f});
            co_await Wait(1);
            rich.amin->SetTrigger("sitdown");
            lv::Model(rich).Rotate({0, 90, 0});
            lv::Seat(rich, &carBody->transform(), {0, 0, 0});
            rich.transform().Translate({-0.3f, 0, 0});
            // The bike sets off last, when all three are in their seats. No wait separates this
            // from `check = 1`, so Update watches the mark from the start of the ride.
            bike->SetVelocity({10, 0});
            check = 1;
            break;
        }
        case 2: {
            // Stops the bike where it crossed the mark. It stays frozen for the rest of the
            // opening, until case 10 of DelayPlay frees it for the throw.
            bike->SetConstraints(kFreezeAll);
            co_await Wait(1);
            boy.transform().SetLocalRotation(Quat());
            lv::Model(boy).SetLocalEulerAngles({0, 90, 0});
            lv::Model(boy).Translate({0, -0.22f, 0});
            Pose(boy, 0, "walking");
            boy.amin->speed = 0.7f;
            lv::Model(girl).SetLocalEulerAngles({0, 90, 0});
            lv::Model(girl).Translate({-0.8f, -0.22f, 0});
            Pose(girl, 0.125f, "walking");
            AddHandHold(boy, tagetIK.get());
            co_await Wait(0.2);
            AddHandHold(girl, tagetIK.get());
            // How long the walk lasts depends on the distance to `tagetWalking`, so the song now
            // loops. It is started again only if it has run out, as Play on a running source would
            // begin it anew.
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
            // The boy needs no Pose here: his walk already had blend 0, while the girl walked with
            // 0.125 and has to be set back.
            boy.amin->SetTrigger("sitdown");
            lv::Model(boy).SetLocalEulerAngles({0, 180, 0});
            lv::Model(boy).Translate({0, -0.2f, 0});
            Pose(girl, 0, "sitdown");
            lv::Model(girl).SetLocalEulerAngles({0, 180, 0});
            lv::Model(girl).Translate({0, -0.2f, 0.38f});
            co_await Wait(3);
            lv::Model(girl).SetLocalEulerAngles({0, 180, 11});  // leaning together
            lv::Model(boy).SetLocalEulerAngles({0, 180, -8});
            lovePaticCal->SetActive(true);
            co_await Wait(12);
            sky->SetActive(false);
            if (SoundManager::instance)
                StartRoutine(
                    SoundManager::instance->Smooth(SoundManager::instance->sadLoveStory, true));
            // Scale x of -1 mirrors the car for driving right, and 1 is its look for driving left.
            // Scale and the sign of the velocity change together, here and in DelayPlay.
            carBody->transform().SetLocalScale({-1, 1, 1});
            carBody->SetVelocity({6, 0});
            co_await Wait(2);
            lovePaticCal->SetActive(false);
            lv::Model(girl).SetLocalEulerAngles({0, 180, 0});
            lv::Model(boy).SetLocalEulerAngles({0, 180, 0});
            girl.transform().Translate({0.1f, 0, 0});
            co_await Wait(1);
            lv::ShowIcon(&girl, "het");  // the rich man's car goes by
            StartRoutine(lv::ZoomTo(campost, -3.5f, 0, 1.5f));
            co_await Wait(2);
            // She wants a car like that; he has no money for one.
            Routine wish = lv::IconBeats({{playerGirl, "love", 1.5f},
                                          {playerBoy, "liec", 1.5f},
                                          {playerGirl, "xe", 1.5f},
                                          {playerBoy, "nomoney", 1.5f},
                                          {playerGirl, "buon", 0}});
            // Awaited, so the car turns back when the exchange of icons is over.
            co_await wish;
            carBody->transform().SetLocalScale({1, 1, 1});
            carBody->SetVelocity({-10, 0});
            StartRoutine(lv::ZoomTo(campost, 1, 1, 3));
            co_await Wait(1);
            check = 5;
            break;
        }
        case 6: {
            // The car stays held while the girl walks over and gets in; case 8 of DelayPlay lifts
            // this before it drives off.
            carBody->SetConstraints(kFreezeAll);
            // The rich man stops for her; she is taken, and he is left staring.
            Routine offer = lv::IconBeats({{playerBoyCar, "love", 1.5f},
                                           {playerGirl, "cuoi", 0},
                                           {playerBoy, "cuoi", 1.5f},
                                           {playerGirl, "love", 1.5f},
                                           {playerBoy, "het", 0}});
            co_await offer;
            Pose(girl, 0.125f, "walking");
            lv::Model(girl).SetLocalEulerAngles({0, 90, 0});
            check = 7;
            break;
        }
        case 8: {
            girl.amin->SetTrigger("sitdown");
            lv::Model(girl).Rotate({0, 180, 0});
            lv::Model(girl).SetLocalPosition({0, 0, 0});
            lv::Model(girl).SetLocalPosition({0.5f, -0.5f, 0});
            lv::Seat(girl, &carBody->transform(), {0, 0, 0});
            // `check` is left at 8, the value DelayPlay starts from.
            lv::CompleteOpening();
            break;
        }
        default:
            break;
    }
}

// Play starts case 8, Update starts 10 and 12. Two runs can overlap: case 10 waits 2 s more after
// the throw, and if the bike reaches the car in that time, case 12 deals with the wreck while the
// older run goes on to the boy's last walk.
Routine Story7::DelayPlay() {
    Rigidbody2D* bike = BikeBody();
    Rigidbody2D* carBody = CarBody();
    Playerlv3& boy = *playerBoy;
    switch (check) {
        case 8: {
            StartRoutine(lv::ZoomTo(campost, 2.5f, 0, 10));
            co_await Wait(2);
            carBody->transform().SetLocalScale({-1, 1, 1});
            // The constraints must go before the velocity, since a frozen body wouldn't move. If
            // nothing slows it, the car goes 40 units to the right in the 4 s up to its turn, then
            // comes back at 15 units per second.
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
            lv::Model(boy).Rotate({0, 90, 0});
            lv::Model(boy).Translate({0, 0.22f, 0});
            boy.amin->SetTrigger("run");
            boy.amin->speed = 1;
            // Off the bike's hierarchy, so that lifting and throwing the bike doesn't drag the boy
            // along.
            boy.transform().SetParent(nullptr);
            check = 9;
            break;
        }
        case 10: {
            lv::Model(boy).SetLocalEulerAngles({0, 90, 0});
            Pose(boy, 1, "nem");
            co_await Wait(1);
            // From here Update stops holding the bike and watches for the crash. Bike and car
            // close at 25 + 15 = 40 units per second if nothing slows them, so from 21 units apart
            // the margin of 1 is reached after 0.5 s.
            check = 11;
            bike->SetConstraints(kConstraintNone);
            bike->SetVelocity({25, 4});
            co_await Wait(2);
            lv::PlayEffect(&SoundManager::sadLoveStory);
            lv::Model(boy).SetLocalEulerAngles({0, -90, 0});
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
            // Counts down because detaching a child moves the later ones up. Going 0, 1, 2 would
            // take the first child, then the old third one, and miss the second.
            for (int i : {2, 1, 0})
                if (Transform* part = carT.GetChild(i)) part->SetParent(nullptr);
            // The bike's wheels lost their joints but are still its children, so the bomb is still
            // child 2.
            if (Transform* bomb = bikeT.GetChild(2)) {
                if (auto* tnt = bomb->gameObject().GetComponent<TNT>()) tnt->No();
                bomb->Translate({0.3f, -1.5f, 0});
                bomb->SetParent(nullptr);
            }
            SetCollider(*playerBoyCar, true);
            Invoke("DelayFix", 0.1f, [this] { DelayFix(); });
            break;
        }
        default:
            break;
    }
    co_return;
}

// The girl follows 0.1 s after the rich man, whose collider case 12 switches on at once. As this
// comes from a timer, the cast is tested again.
void Story7::DelayFix() {
    if (!HasCast(*this)) return;
    SetCollider(*playerGirl, true);
    playerGirl->transform().Translate({-0.5f, 0.5f, 0});
}

}  // namespace pelmora
