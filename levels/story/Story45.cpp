/*
 * Plays a street fight that grows into a truck and tank attack, chained on the counter `check`.
 * For the fight and the truck's arrival, Update watches positions, raises `check` and only then
 * starts DelayStart, so a rule fires once and the new run finds its own branch. Several branches
 * set the next value themselves, which hands control back to Update. Play starts DelayPlay, which
 * sets 13 and 14 as the shells leave; Update flies them and moves to 15 on the hit.
 */
#include "levels/story/Story45.h"

#include "levels/LevelScript.h"
#include "stage/Bullet.h"
#include "stage/QuanSo.h"
#include "stage/TNT.h"

namespace pelmora {

Ref<Story45> Story45::instance;

namespace {

constexpr float kShotGap = 0.1f;  // seconds between two machine-gun shots

// A character's place on the field: its animator's first child.
float FieldX(const Ref<Playerlv3>& who) {
    return lv::AnimChildX(who, 0);
}

void Kill(const Ref<Playerlv3>& who, Vec3 push) {
    // An empty victim is skipped, sound included. The sign of push.x points away from the striker:
    // playerBlue, hit from the left, gets 5, and playerBlack, hit from the right, gets -5.
    if (!who) return;
    lv::PlayEffect(&SoundManager::hitFight);
    who->Ondie();
    who->OnDieFocore3D(push.x, push.y, push.z);
}

// A swing of a weapon in hand that the other side dodges: the strike and a step back.
Routine Swing(Ref<Playerlv3> striker, Ref<Playerlv3> target, float back) {
    lv::Blend(striker, 0.75f);
    lv::Trigger(striker, "kick");
    co_await Wait(0.5f);
    lv::PlayEffect(&SoundManager::hitFight);
    // The step is one jump at the moment of the blow, and its sign must lead away from the
    // striker: 0.6 moves playerBlue1 right, -0.6 moves playerBlack2 left.
    if (Transform* t = lv::AnimTransform(target)) t->Translate({back, 0, 0});
}

GameObject* Muzzle(const Ref<GameObject>& gun) {
    return lv::Child(gun, 0);
}

}  // namespace

void Story45::Fields(FieldVisitor& v) {
    v.Field("playerBlack", playerBlack);
    v.Field("playerBlack1", playerBlack1);
    v.Field("playerBlack2", playerBlack2);
    v.Field("playerBlue", playerBlue);
    v.Field("playerBlue1", playerBlue1);
    v.Field("playerBlue2", playerBlue2);
    v.Field("playerBlue3", playerBlue3);
    v.Field("quan", quan, kOptional);
    v.Field("mt", mt);
    v.Field("bat", bat);
    v.Field("ax", ax);
    v.Field("gun", gun);
    v.Field("gunXe", gunXe);
    v.Field("xe", xe);
    v.Field("xeBox", xeBox, kOptional);
    v.Field("bullet", bullet);
    v.Field("tank", tank, kOptional);
    v.Field("dan", dan);
    v.Field("dan1", dan1);
    v.Field("stopXe", stopXe);
    v.Field("stopQuan", stopQuan);
    v.Field("stopTank", stopTank, kOptional);
    v.Field("quannn", quannn);
    v.Field("check", check);
}

bool Story45::HasCast() const {
    // The chain stops at the first empty field. The tank, its stop mark, the wreck and the second
    // shot are left out, so Update and Play test those themselves.
    return Need(playerBlack, "playerBlack") && Need(playerBlack1, "playerBlack1") &&
           Need(playerBlack2, "playerBlack2") && Need(playerBlue, "playerBlue") &&
           Need(playerBlue1, "playerBlue1") && Need(playerBlue2, "playerBlue2") &&
           Need(playerBlue3, "playerBlue3") && Need(bat, "bat") && Need(ax, "ax") &&
           Need(gun, "gun") && Need(gunXe, "gunXe") && Need(xe, "xe") && Need(bullet, "bullet") &&
           Need(dan, "dan") && Need(stopXe, "stopXe") && Need(stopQuan, "stopQuan") &&
           Need(quannn, "quannn");
}

void Story45::Start() {
    instance = this;
    if (!HasCast()) return;
    // The driver sits in the truck (his object is its child): off the 2D world.
    lv::Seat(*playerBlue3, nullptr, {});
    // The shells leave the barrel when fired; keep hold of them.
    for (int i = 0; i < 2; ++i) shells_[i] = lv::Child(Barrel(), i);
    StartRoutine(DelayStart());
}

void Story45::Update() {
    if (!HasCast()) return;
    float dt = engine().time().deltaTime;
    // With playerBlue at 4 the kick starts on the first frame playerBlack is past 2.8.
    if (check == 0 && FieldX(playerBlack) > FieldX(playerBlue) - 1.2f) {
        check = 1;
        StartRoutine(DelayStart());
    }
    if (check == 4 && FieldX(playerBlack1) > FieldX(playerBlue1) - kGunReach) {
        check = 5;
        StartRoutine(DelayStart());
    }
    // The shots fly right; each fells the blue it passes.
    if (check == 6 || check == 7) dan->transform().Translate({kShotSpeed * dt, 0, 0});
    if (check == 8 && dan1) dan1->transform().Translate({kShotSpeed * dt, 0, 0});
    // Tested after this frame's move. The run for 7 hides `dan` and, 0.6 seconds later, sets 8,
    // which is what lets `dan1` start flying.
    if (check == 6 && dan->transform().position().x > FieldX(playerBlue1)) {
        check = 7;
        StartRoutine(DelayStart());
    }
    if (check == 8 && dan1 && dan1->transform().position().x > FieldX(playerBlue2)) {
        check = 9;
        StartRoutine(DelayStart());
    }
    // The truck drives left, so the stop is reached when the driver's x drops below the mark's. He
    // is the truck's child and moves with it; the mark is measured against him, not against the
    // truck's own origin.
    if (check == 9 && stopXe->position().x > FieldX(playerBlue3)) {
        check = 10;
        StartRoutine(DelayStart());
    }
    if (!tank) return;
    if (check == 11) {
        tank->transform().Translate({kTankSpeed * dt, 0, 0});
        if (stopTank && tank->transform().position().x > stopTank->position().x) {
            check = 12;
            lv::CompleteOpening();
        }
    }
    // The test is >= so that the first shell keeps flying while 14 and 15 deal with the second.
    if (check >= 13)
        if (GameObject* shell = Shell(0)) shell->transform().Translate({kShellSpeed * dt, 0, 0});
    if (check == 14) {
        GameObject* shell = Shell(1);
        if (!shell) return;
        shell->transform().Translate(Vec3{kShellSpeed, -3, 0} * dt);
        // The hit zone is 2 units wide, one on each side of the driver, and a frame's step has to
        // stay below that: 50 units per second at 60 frames per second is about 0.83. Raising
        // kShellSpeed calls for a wider zone.
        if (std::abs(shell->transform().position().x - FieldX(playerBlue3)) < 1) {
            check = 15;
            if (auto* tnt = shell->GetComponent<TNT>()) {
                tnt->dt = 0;
                tnt->No();
            }
            // The wreck takes the truck's position before the swap, and the driver is unparented
            // before the truck is switched off, because as its child he would vanish with it.
            // Without a wreck object the truck stays and only the driver dies.
            if (xeBox) {
                xeBox->transform().SetPosition(xe->transform().position());
                playerBlue3->transform().SetParent(nullptr);  // thrown clear of the wreck
                xe->SetActive(false);
                xeBox->SetActive(true);
            }
            playerBlue3->Ondie();
            playerBlue3->ShowDP3D();
            playerBlue3->OnDieFocore3D(0, 8, 0);
        }
    }
}

void Story45::Play() {
    // The tank is optional for the opening but required here. `check` is not tested, so call this
    // after the opening has completed: DelayPlay sets the counter to 13 whatever it held.
    if (!HasCast() || !Need(tank, "tank")) return;
    StartRoutine(DelayPlay());
}

GameObject* Story45::Barrel() const {
    return lv::Child(lv::Child(tank, 0), 0);
}

GameObject* Story45::Shell(int index) const {
    return shells_[index].get();
}

void Story45::Aim(const Ref<GameObject>& g, float degrees) {
    if (g) g->transform().SetLocalEulerAngles({0, 0, degrees});
}

void Story45::Shoot(GameObject* muzzle, Vec2 direction) {
    if (!muzzle || !bullet) return;
    GameObject* shot = engine().Instantiate(*bullet, muzzle->transform().position(), Quat());
    if (auto* b = shot ? shot->GetComponent<Bullet>() : nullptr) {
        b->isLine = false;
        b->direction = Vec3(direction);
    }
}

Routine Story45::DelayGun(int n, bool wide) {
    co_await Wait(2);
    Aim(gunXe, 15);
    for (int i = 0; i < n; ++i) {
        // Shoot reads the muzzle's position, and the muzzle is a child of the gun, so the gun is
        // put back to 5 degrees before each shot. Otherwise every bullet would start from wherever
        // the last random tilt left the muzzle.
        Aim(gunXe, 5);
        // The vertical speed of the shot. At 25 units per second to the left, a narrow shot sinks
        // 3 to 6 units for each 25 it travels, while a wide one may also climb. The gun's tilt
        // below is drawn separately and does not follow this value.
        float r = wide ? random().Range(-3.0f, 2.0f) : random().Range(-6.0f, -3.0f);
        Shoot(Muzzle(gunXe), {-kShotSpeed, r});
        Aim(gunXe,
            wide ? float(random().RangeInclusive(-4, 3)) : float(random().RangeInclusive(9, 14)));
        co_await Wait(kShotGap);
    }
}

Routine Story45::DelayGunTank(int n) {
    co_await Wait(1);
    for (int i = 0; i < n; ++i) {
        Shoot(lv::Child(tank, 1), {kShotSpeed, random().Range(-0.5f, 0.8f)});
        co_await Wait(kShotGap);
    }
}

// The column is taken by value so that the routine keeps its own list across the waits. An empty
// entry is skipped but still uses up its half second.
Routine Story45::MakeQuan(std::vector<Ref<Playerlv3>> column, Ref<Transform> line) {
    for (Ref<Playerlv3>& soldier : column) {
        if (Playerlv3* s = soldier.get()) {
            s->gameObject().SetActive(true);
            lv::Seat(*s, nullptr, {});  // marches through the others, off the 2D world
            auto* falls = s->gameObject().AddComponent<QuanSo>();
            falls->tageDie = line;
            s->OnWaking(true);
            lv::Blend(s, float(random().RangeInclusive(0, 4)));
        }
        co_await Wait(0.5f);
    }
}

Routine Story45::TruckStopped() {
    // Runs alongside the steps below: 2 seconds of delay, then 65 shots 0.1 apart, so it fires
    // from about 2 to 8.5 seconds. playerBlack2 falls at 3, one second into the fire, and the
    // column starts at 3.5 while it goes on.
    StartRoutine(DelayGun(65));
    co_await Wait(3);
    Kill(playerBlack2, {-5, 3, 0});
    co_await Wait(0.5f);
    Routine march = MakeQuan(quan, Ref<Transform>(&quannn->transform()));
    co_await march;
    co_await Wait(1);
    // This value makes Update roll the tank in, and the opening then ends at stopTank. Without a
    // tank no later rule can end it, so it is completed here.
    check = 11;
    if (!tank) lv::CompleteOpening();
}

Routine Story45::DelayStart() {
    // The branch is chosen once per run, so a branch may change `check` without falling into
    // another. The branch for 1 passes through 2 and 3, which no rule in Update waits for, and
    // ends at 4.
    if (check == 0) {
        for (Playerlv3* blue :
             {playerBlue.get(), playerBlue1.get(), playerBlue2.get(), playerBlue3.get()})
            blue->ColorChange(mt);
        playerBlack->Run(true);
        playerBlue->Run(false);
    } else if (check == 1) {
        // The kick, then the counter-blow.
        lv::Blend(playerBlack, 0.25f);
        lv::Trigger(playerBlack, "kick");
        co_await Wait(0.5f);
        Kill(playerBlue, {5, 0, 0});
        lv::Blend(playerBlack, 1);
        lv::Trigger(playerBlack, "idie");
        playerBlue1->Run(false);
        co_await Wait(1.2f);
        lv::Blend(playerBlue1, 8);
        lv::Trigger(playerBlue1, "jump");
        co_await Wait(1);
        Kill(playerBlack, {-5, 0, 0});
        lv::Blend(playerBlue1, 1);
        lv::Trigger(playerBlue1, "idie");
        check = 2;
        // The bat, then the axe.
        co_await Wait(0.5f);
        playerBlack2->TakeAxWeponRightHand(bat.get());
        playerBlack2->OnWaking(true);
        co_await Wait(1);
        lv::Trigger(playerBlack2, "idie");
        Routine batSwing = Swing(playerBlack2, playerBlue1, 0.6f);
        co_await batSwing;
        check = 3;
        playerBlue2->TakeAxWeponRightHand(ax.get());
        co_await Wait(0.5f);
        Routine axeSwing = Swing(playerBlue2, playerBlack2, -0.6f);
        co_await axeSwing;
        co_await Wait(0.5f);
        lv::Trigger(playerBlack2, "idie");
        // The gun.
        playerBlack1->Turning(90);
        playerBlack1->TakeAxWeponRightHand(gun.get());
        // Update now watches the distance: with playerBlue1 at 6 the shot comes once playerBlack1
        // is past -6. The test below is the exact opposite of that rule, so he either shoots or
        // walks; change both together.
        check = 4;
        // He walks up only when he is out of reach.
        if (FieldX(playerBlack1) <= FieldX(playerBlue1) - kGunReach) playerBlack1->OnWaking(true);
    } else if (check == 5) {
        lv::Blend(playerBlack1, 1);
        lv::Trigger(playerBlack1, "idie");
        co_await Wait(0.5f);
        // Placed before it is shown, so the shot never appears at its old spot. Update moves it
        // only once `check` is 6, which is why that is set last.
        lv::PlaceAt(dan.get(), &Muzzle(gun)->transform());
        lv::Show(dan, true);
        lv::PlayEffect(&SoundManager::shoot);
        check = 6;
    } else if (check == 7) {
        Kill(playerBlue1, {5, 3, 0});
        lv::Show(dan, false);
        co_await Wait(0.6f);
        if (dan1) {
            lv::PlaceAt(dan1.get(), &Muzzle(gun)->transform());
            lv::Show(dan1, true);
        }
        lv::PlayEffect(&SoundManager::shoot);
        check = 8;
    } else if (check == 9) {
        engine().Destroy(dan1.get());
        Kill(playerBlue2, {5, 3, 0});
        // The truck drives in.
        if (Rigidbody2D* body = lv::Body2D(xe)) body->SetVelocity({-kTruckSpeed, 0});
    } else if (check == 10) {
        if (Rigidbody2D* body = lv::Body2D(xe)) {
            // Stopping alone would leave the body free to be pushed; the freeze pins the truck at
            // its mark.
            body->SetVelocity({0, 0});
            body->SetConstraints(kFreezeAll);
        }
        // The gunner takes cover: his body leaves the 2D world, so neither the truck's bursts
        // nor his own shots (which leave his muzzle inside his outline) strike him.
        lv::Seat(*playerBlack1, nullptr, {});
        // A virtual call, so a derived level can put its own continuation here.
        Routine stopped = TruckStopped();
        co_await stopped;
    }
}

Routine Story45::DelayPlay() {
    StartRoutine(DelayGunTank(50));
    co_await Wait(3);
    GameObject* barrel = Barrel();
    if (!barrel) co_return;
    Ref<Transform> recoil(&barrel->transform());
    for (int shot = 0; shot < 2; ++shot) {
        lv::PlayEffect(&SoundManager::tankShoot);
        // Started as a separate routine on the camera, so the shake does not hold up the recoil.
        if (CameraManager* cam = lv::Camera()) cam->StartRoutine(cam->Vibrate());
        GameObject* shell = Shell(shot);
        // Unparented so that the barrel's recoil and later drop do not carry the flying shell
        // along.
        if (shell) {
            shell->SetActive(true);
            shell->transform().SetParent(nullptr);
        }
        // Looked up after the shell has left the barrel, so the index counts the remaining
        // children. Moving this above the unparenting would pick a different child.
        lv::ShowChild(Ref<GameObject>(barrel), 2 + shot, true);
        check = 13 + shot;
        Routine back = lv::StepMove(recoil, {-0.05f, 0, 0}, 7, 0.05f);
        co_await back;
        Routine forth = lv::StepMove(recoil, {0.05f, 0, 0}, 7, 0.05f);
        co_await forth;
        if (shot == 1) break;
        co_await Wait(1);
        // The barrel drops onto the truck.
        for (int i = 0; i < 20; ++i) {
            // Twenty turns of -0.32 add up to -6.4 degrees, spread over one second.
            barrel->transform().Rotate({0, 0, -0.32f});
            co_await Wait(0.05f);
        }
        co_await Wait(1);
    }
}

}  // namespace pelmora
