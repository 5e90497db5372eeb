/*
 * Plays a park scene in which Update watches positions and DelayStat acts on them, with `check`
 * passing between the two. The first block ends by arming a camera pan; when the pan is done, the
 * lonely man and the two couples set off the further steps by reaching the benches. The play phase
 * leaves `check` alone: DelayPlay is one timed sequence that sets `runXe`, and FixedUpdate turns
 * that flag into the motion of the bus.
 */
#include "levels/story/Story8.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {

namespace {

// Reads the animated body and not the character's root; the bench marks are compared with this x.
float ModelX(const Ref<Playerlv3>& p) {
    return p->amin->transform().position().x;
}

}  // namespace

Ref<Story8> Story8::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story8& s) {
    return s.Need(s.playerMain, "playerMain") && s.Need(s.girld1, "girld1") &&
           s.Need(s.boyd1, "boyd1") && s.Need(s.girld2, "girld2") && s.Need(s.boyd2, "boyd2") &&
           s.Need(s.loveEffct1, "loveEffct1") && s.Need(s.loveEffct2, "loveEffct2") &&
           s.Need(s.xeUi, "xeUi") && s.Need(s.chekShiDowGhe1, "chekShiDowGhe1") &&
           s.Need(s.chekShiDowGhe2, "chekShiDowGhe2");
}
}  // namespace

void Story8::Fields(FieldVisitor& v) {
    v.Field("playerMain", playerMain);
    v.Field("girld1", girld1);
    v.Field("boyd1", boyd1);
    v.Field("girld2", girld2);
    v.Field("boyd2", boyd2);
    v.Field("loveEffct1", loveEffct1);
    v.Field("loveEffct2", loveEffct2);
    v.Field("xeUi", xeUi);
    v.Field("chekShiDowGhe1", chekShiDowGhe1);
    v.Field("chekShiDowGhe2", chekShiDowGhe2);
    v.Field("runXe", runXe);
    v.Field("check", check);
}

void Story8::Awake() {
    instance = this;
}

void Story8::Start() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayStat());
}

// Each bench test raises `check` before starting DelayStat, which finds its block by the new
// value. The lonely man and couple 1 walk left and are tested with <=, couple 2 comes from the
// other side and is tested with >=.
void Story8::Update() {
    if (!HasCast(*this)) return;
    if (check == 1) {
        if (Camera* cam = Camera::main(engine())) {
            Transform& t = cam->transform();
            // The opening moved the camera 25 units to the right; at 30 units per second the way
            // back takes about 0.83 s if it began at x = 0.
            t.Translate({-kPanSpeed * time().deltaTime, 0, 0});
            if (t.position().x <= 0) check = 2;
        }
    }
    if (check == 2 && ModelX(playerMain) <= chekShiDowGhe1->position().x) {
        check = 3;
        StartRoutine(DelayStat());
    }
    // Couple 1 stops 0.9 short of the mark: with bench 1 at x = 4 they sit down once the boy is at
    // 4.9. Bench 2 mirrors this on its other side.
    if (check == 3 && ModelX(boyd1) <= chekShiDowGhe1->position().x + 0.9f) {
        check = 4;
        StartRoutine(DelayStat());
    }
    if (check == 5 && ModelX(playerMain) <= chekShiDowGhe2->position().x) {
        check = 6;
        StartRoutine(DelayStat());
    }
    if (check == 7 && ModelX(boyd2) >= chekShiDowGhe2->position().x - 0.9f) {
        check = 8;
        StartRoutine(DelayStat());
    }
}

// The horizontal speed is written again at each physics step, so hitting someone can't slow the
// bus for long. The vertical speed is passed through, which leaves gravity its effect.
void Story8::FixedUpdate() {
    if (!HasCast(*this)) return;
    if (!runXe || !xeUi) return;
    Transform* body = xeUi->transform().GetChild(0);
    if (!body) return;
    if (auto* rb = body->gameObject().GetComponent<Rigidbody2D>())
        rb->SetVelocity({kBusSpeed, rb->velocity().y});
}

// The turn is absolute but the lowering adds up. Whoever gets up to sit again must first be raised
// by 0.1, as DelayStat does with the lonely man; without it he would be 0.2 too low on bench 2.
void Story8::SitOnBench(Playerlv3& p) {
    p.amin->SetTrigger("sitdown");
    lv::Model(p).SetLocalEulerAngles({0, 180, 0});
    lv::Model(p).Translate({0, -0.1f, 0});
}

void Story8::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Routine Story8::DelayStat() {
    Playerlv3& main = *playerMain;
    if (check == 0) {
        co_await Wait(0.1);
        engine().time().timeScale = kOpeningTimeScale;
        lv::SetChoose(false);
        main.CreateIcon();
        if (Camera* cam = Camera::main(engine())) cam->transform().Translate({25, 0, 0});
        // The couples stay hidden until their turn: couple 1 appears when the lonely man sits down
        // on bench 1, couple 2 when he is on bench 2.
        for (Playerlv3* lover : {girld1.get(), boyd1.get(), girld2.get(), boyd2.get()})
            lover->gameObject().SetActive(false);
        girld1->IsGirl(true);
        girld2->IsGirl(true);
        co_await Wait(0.2);
        main.amin->SetFloat("Blend", 0);
        main.OnWaking(false);
        co_await Wait(4);
        check = 1;
    }
    if (check == 3) {
        SitOnBench(main);
        girld1->gameObject().SetActive(true);
        boyd1->gameObject().SetActive(true);
        girld1->OnWaking(false);
        boyd1->OnWaking(false);
    }
    if (check == 4) {
        StartRoutine(lv::ZoomTo(lv::CameraPoints(), -3, 0, 10));
        SitOnBench(*boyd1);
        SitOnBench(*girld1);
        lv::Model(*girld1).Translate({-0.4f, 0, 0});
        co_await Wait(1);
        lv::Model(*girld1).SetLocalEulerAngles({0, 180, -11});  // leaning together
        lv::Model(*boyd1).SetLocalEulerAngles({0, 180, 8});
        loveEffct1->SetActive(true);
        co_await Wait(1.5);
        lv::ShowIcon(&main, "liec");
        co_await Wait(2);
        lv::Model(main).Translate({0, 0.1f, 0});
        main.OnWaking(false);
        // Set before the last wait, so that Update already watches his walk to bench 2 while this
        // pass still has an icon and a zoom to do.
        check = 5;
        co_await Wait(2);
        lv::ShowIcon(&main, "cuoi");
        StartRoutine(lv::ZoomTo(lv::CameraPoints(), 3, 1, 10));
    }
    if (check == 6) {
        SitOnBench(main);
        co_await Wait(1);
        lv::ShowIcon(&main, "fa");
        girld2->gameObject().SetActive(true);
        boyd2->gameObject().SetActive(true);
        girld2->OnWaking(true);
        boyd2->OnWaking(true);
        check = 7;
    }
    if (check == 8) {
        SitOnBench(*boyd2);
        SitOnBench(*girld2);
        lv::Model(*girld2).Translate({0.4f, 0, 0});
        lv::ShowIcon(&main, "liec");
        co_await Wait(1.5);
        lv::Model(*girld2).SetLocalEulerAngles({0, 180, 11});
        lv::Model(*boyd2).SetLocalEulerAngles({0, 180, -8});
        loveEffct2->SetActive(true);
        co_await Wait(2);
        lv::ShowIcon(&main, "tucgian");
        co_await Wait(2);
        // Back to normal before the opening is reported complete, so the play phase doesn't start
        // at 1.5.
        engine().time().timeScale = 1;
        lv::CompleteOpening();
    }
}

// Timed from Play, the bus sets off after 1 + 5 + 0.5 = 6.5 s and its sound comes 1 s later. The
// love effects go out at 12.5 s, when the bus has had 6 s at 5 units per second, about 30 units.
Routine Story8::DelayPlay() {
    Playerlv3& main = *playerMain;
    co_await Wait(1);
    main.Run(true);
    if (auto* c = main.gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
    co_await Wait(5);
    Transform* bus = xeUi->transform().GetChild(0);
    // The model alone moves to the bus; the root stays behind with its collider off. The local
    // position set next replaces whatever offset the walking and sitting left.
    lv::Model(main).SetParent(bus, false);
    lv::Model(main).SetLocalPosition({1, -0.4f, 1});
    main.amin->SetFloat("Blend", 0.25f);
    main.OnSitDown(false);
    co_await Wait(0.5);
    for (Playerlv3* lover : {girld1.get(), boyd1.get(), girld2.get(), boyd2.get()}) {
        lover->BackPlayerToPosAmin();
        lv::Model(*lover).Translate({0, -0.1f, 0});
    }
    runXe = true;
    co_await Wait(1);
    if (SoundManager::instance) SoundManager::instance->OnCar();
    co_await Wait(5);
    loveEffct1->SetActive(false);
    loveEffct2->SetActive(false);
}

}  // namespace pelmora
