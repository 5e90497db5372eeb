/*
 * Plays a chase as a chain of numbered phases held in `check`. Update ends the phases that wait on
 * a distance, a mark or the camera, and raises `check` before it starts a routine, so the same
 * rule cannot fire again next frame. The routine plays the block for that number and leaves the
 * value the next rule waits for: Update turns 2 into 3, the block for 3 sets 4. The opening rests
 * at 16 until DelayPlay is started; Update then starts DelayPlay again at 18 and 20.
 */
#include "levels/story/Story11.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Bullet.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"

namespace pelmora {

Ref<Story11> Story11::instance;

void Story11::Fields(FieldVisitor& v) {
    v.Field("enamyMain", enamyMain);
    v.Field("enamy1", enamy1);
    v.Field("enamy2", enamy2);
    v.Field("enamy3", enamy3);
    v.Field("tagetLeoTuong", tagetLeoTuong);
    v.Field("tagetCheck2", tagetCheck2);
    v.Field("bullet", bullet, kOptional);  // found after the second shot
    v.Field("check", check);
}

void Story11::Awake() {
    instance = this;
}

void Story11::Start() {
    engine().time().timeScale = kChaseTimeScale;
    StartRoutine(DelayStart());
}

// The rules are separate ifs in rising order, so one frame can pass several: with `check` 7 and
// the second pursuer 6 away, one test sets 8 and the next, reading the distance again, sets 9 and
// starts his strike. An empty tagetLeoTuong or tagetCheck2 holds the chase at 4 or 13.
void Story11::Update() {
    if (check == 1 && lv::AnimDistance(enamy1, enamyMain) < 17) {
        check = 2;
        if (enamy1) enamy1->Run(false);
    }
    if (check == 2 && lv::AnimDistance(enamy1, enamyMain) < 6.5f) {
        check = 3;
        StartRoutine(DelayStart());
    }
    if (check == 4 && tagetLeoTuong && lv::AnimX(enamyMain) >= tagetLeoTuong->position().x) {
        check = 5;
        StartRoutine(DelayStart());
    }
    if (check == 6 && lv::PanCameraX(kPanSpeed) >= kPan1) {
        check = 7;
        lv::Blend(enamy2, 0.28f);
        lv::SetRotation(enamy2, {0, -90, 0});
        lv::Blend(enamyMain, 0);
        if (enamyMain) enamyMain->Run(true);
    }
    if (check == 7 && lv::AnimDistance(enamy2, enamyMain) < 13) {
        check = 8;
        lv::Blend(enamy2, 0);
        if (enamy2) enamy2->Run(false);
    }
    if (check == 8 && lv::AnimDistance(enamy2, enamyMain) < 7) {
        check = 9;
        StartRoutine(DelayStart());
    }
    if (check == 10 && lv::AnimDistance(enamy2, enamyMain) < 9) {
        check = 11;
        StartRoutine(DelayStart());
    }
    if (check == 12 && lv::PanCameraX(kPanSpeed) >= kPan2) check = 13;
    if (check == 13 && tagetCheck2 && lv::AnimX(enamyMain) >= tagetCheck2->position().x) {
        check = 14;
        StartRoutine(DelayStart());
    }
    if (check == 15 && lv::PanCameraX(kPanSpeed) >= kPan3) {
        check = 16;
        StartRoutine(DelayStart());
    }
    if (check == 17 && lv::AnimDistance(enamyMain, enamy3) < 9.5f) {
        check = 18;
        StartRoutine(DelayPlay());
    }
    // Passes while the runner's x is at most 0.2 beyond the bullet's: for a bullet at 60, 60.1
    // passes and 60.3 does not.
    if (check == 19 && bullet && lv::AnimX(enamyMain) <= bullet->transform().position().x + 0.2f) {
        check = 20;
        StartRoutine(DelayPlay());
    }
}

void Story11::Play() {
    StartRoutine(DelayPlay());
}

// The value picks the move and is set first, so it is in place when the trigger fires: 1 to 4
// serve the opening, 5 and 6 the two shots.
void Story11::Jump(float blend) {
    lv::Blend(enamyMain, blend);
    lv::Trigger(enamyMain, "jump");
}

// Aims at the animated model, not the runner's root, since the two can stand apart. Without a gun,
// a runner or his animator nothing is fired.
void Story11::Shoot() {
    GetGun* gun = enamy3 ? enamy3->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun || !enamyMain || !enamyMain->amin) return;
    Vec3 at = enamyMain->amin->transform().position() + Vec3{0, 1, 0};
    gun->DirectionGun(at.x, at.y, at.z);
    gun->OnshootDirection(at.x, at.y, at.z, 1);
}

// Compares squared xy distances, which sort like true ones without a root: offsets (3, 4) and (1,
// 0) give 25 and 1, so the second wins. Call it straight after Shoot, before the new bullet has
// flown off. Returns null when there is no gun, muzzle or bullet.
GameObject* Story11::NewestBullet() const {
    GetGun* gun = enamy3 ? enamy3->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun || !gun->postBullet) return nullptr;
    Vec2 muzzle = gun->postBullet->position().xy();
    GameObject* nearest = nullptr;
    float best = 1e9f;
    for (Bullet* b : engine().FindObjectsOfType<Bullet>()) {
        Vec2 d = b->transform().position().xy() - muzzle;
        float dist = d.x * d.x + d.y * d.y;
        if (dist < best) {
            best = dist;
            nearest = &b->gameObject();
        }
    }
    return nearest;
}

// The blocks are an else-if chain, so a run plays one block at most, even when that block changes
// `check`. An empty runner leaves `check` at 0, where no rule in Update applies.
Routine Story11::DelayStart() {
    Playerlv3* runner = enamyMain.get();
    if (!runner) co_return;
    if (check == 0) {
        lv::SetChoose(false);
        co_await Wait(0.1f);
        lv::Blend(runner, 0);
        runner->OnWaking(true);
        if (enamy1) enamy1->OnWaking(false);
        check = 1;
    } else if (check == 3) {
        // The first pursuer lunges, the runner leaps over him; he falls and stays down.
        lv::PlayState(enamy1, "chay lao nga lv11");
        Jump(1);
        co_await Wait(0.1f);
        runner->OnWaking(true);
        co_await Wait(0.5f);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(0.5f);
        if (enamy1) enamy1->Ondie();
        check = 4;
        lv::Blend(runner, 0);
        runner->Run(true);
    } else if (check == 5) {
        Jump(2);  // up the wall
        co_await Wait(2);
        check = 6;
    } else if (check == 9) {
        // The second pursuer strikes; the runner leaps aside and he runs on past.
        lv::Blend(enamy2, 1);
        lv::Trigger(enamy2, "jump");
        Jump(3);
        co_await Wait(1);
        lv::Blend(enamy2, 0);
        if (enamy2) enamy2->Run(false);
        co_await Wait(2);
        if (enamy2) enamy2->Run(true);
        // Set only after the second pursuer has run on for 2 s. He was nearer than 7 when this
        // phase began, so the rule for 10, which asks for less than 9, could have fired at once.
        check = 10;
        lv::SetRotation(runner, {0, -90, 0});
    } else if (check == 11) {
        // He turns back and the runner strikes him down.
        Jump(4);
        co_await Wait(1);
        lv::PlayEffect(&SoundManager::hitFight);
        lv::Blend(enamy2, 2);
        lv::SetRotation(enamy2, {0, -10, 0});
        if (enamy2) enamy2->Ondie();
        co_await Wait(1);
        if (Transform* t = lv::AnimTransform(runner)) t->Translate({0, 0.4f, 0});
        co_await Wait(1);
        lv::Blend(runner, 0);
        if (Transform* t = lv::AnimTransform(runner)) {
            Vec3 p = t->localPosition();
            t->SetLocalPosition({p.x, p.y, 0});
        }
        runner->Run(true);
        co_await Wait(1);
        check = 12;
    } else if (check == 14) {
        Jump(1);  // onto the last roof
        co_await Wait(1);
        lv::SetRotation(runner, {0, 20, 0});
        check = 15;
    } else if (check == 16) {
        // The gunman takes aim; he will not be pushed off his roof.
        if (enamy3 && runner->amin) {
            Vec3 at = runner->amin->transform().position() + Vec3{0, 1, 0};
            if (auto* gun = enamy3->gameObject().GetComponent<GetGun>())
                gun->DirectionGun(at.x, at.y, at.z);
            if (auto* body = enamy3->gameObject().GetComponent<Rigidbody2D>())
                body->SetConstraints(kFreezeAll);
        }
        co_await Wait(1);
        // `check` stays at 16, the value the first block of DelayPlay needs.
        lv::CompleteOpening();
    }
}

Routine Story11::DelayPlay() {
    Playerlv3* runner = enamyMain.get();
    if (!runner) co_return;
    if (check == 16) {
        co_await Wait(1);
        Shoot();
        Jump(5);  // clear of the first shot
        lv::SetRotation(runner, {0, 90, 0});
        co_await Wait(1.3f);
        lv::Blend(runner, 0);
        lv::Trigger(runner, "run");
        check = 17;
    } else if (check == 18) {
        Jump(6);
        lv::SetRotation(runner, {0, 90, 0});
        co_await Wait(0.9f);
        Shoot();
        bullet = NewestBullet();
        check = 19;
        co_await Wait(1);
    } else if (check == 20) {
        // His body goes where he visibly is, posed like his leap: the shot decides.
        co_await Wait(0.15f);
        // The root takes the model's x and y but keeps its own z. The model's local position is
        // set afterwards, because moving the root would carry a child model along.
        if (Transform* model = lv::AnimTransform(runner)) {
            Vec3 p = model->position();
            runner->transform().SetPosition({p.x, p.y, runner->transform().position().z});
            model->SetLocalPosition({0, 0, 0.66f});
        }
        if (Transform* ragdoll = runner->transform().GetChild(2)) {
            ragdoll->SetLocalPosition({0.67f, 0.6f, 0});
            ragdoll->SetLocalEulerAngles({0, 0, 44.681f});
        }
        co_await Wait(0.25f);
        engine().time().timeScale = 1;
        engine().time().fixedDeltaTime = 0.02f;
    }
}

}  // namespace pelmora
