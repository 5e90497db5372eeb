/*
 * Stages an opening in which a lone player sits on two benches in turn and a couple joins him at
 * each, then a second part in which he leaves on a bus. Update compares model positions with the
 * benches and advances check, and DelayStat plays the beat for the new value, up to 8. Play starts
 * DelayPlay, which does not look at check and so relies on the opening being over. The bus is
 * driven from FixedUpdate once DelayPlay sets runXe.
 */
#include "levels/Story8.h"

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

Transform& Model(Playerlv3& p) {
    return p.amin->transform();
}

float ModelX(const Ref<Playerlv3>& p) {
    return p->amin->transform().position().x;
}

}  // namespace

Ref<Story8> Story8::instance;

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
    StartRoutine(DelayStat());
}

void Story8::Update() {
    if (check == 1) {
        // The opening moves the camera 25 units right, and this pans it back until x is 0 or just
        // below. From a start at 0 that takes 25 / kPanSpeed seconds, so 5 seconds at a speed of
        // 5. Without a main camera the story stays in this state.
        if (Camera* cam = Camera::main(engine())) {
            Transform& t = cam->transform();
            t.Translate({-kPanSpeed * time().deltaTime, 0, 0});
            if (t.position().x <= 0) check = 2;
        }
    }
    if (check == 2 && ModelX(playerMain) <= chekShiDowGhe1->position().x) {
        check = 3;
        StartRoutine(DelayStat());
    }
    // This is tested in the same frame that sets 3, so boyd1 must start out well to the right of
    // the bench. With the bench at x = 4 he sits at 4.9, beside the player; boyd2 comes from the
    // other side and stops 0.9 to the left of the second bench.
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

// Rewrites the horizontal speed on each physics step so that friction cannot slow the bus, and
// passes the vertical speed through so that gravity still acts.
void Story8::FixedUpdate() {
    if (!runXe || !xeUi) return;
    Transform* body = xeUi->transform().GetChild(0);
    if (!body) return;
    if (auto* rb = body->gameObject().GetComponent<Rigidbody2D>())
        rb->SetVelocity({kBusSpeed, rb->velocity().y});
}

// The drop of 0.1 is relative, so sitting twice would sink the model by 0.2. DelayStat therefore
// lifts the main player by 0.1 before he walks on to the second bench.
void Story8::SitOnBench(Playerlv3& p) {
    p.amin->SetTrigger("sitdown");
    Model(p).SetLocalEulerAngles({0, 180, 0});
    Model(p).Translate({0, -0.1f, 0});
}

Routine Story8::Zoom(float value, int point, float speed) {
    CameraManager* rig = CameraManager::instance.get();
    if (!rig || point >= int(rig->postMoveTo.size()) || !rig->postMoveTo[point]) co_return;
    Vec3 p = rig->postMoveTo[point]->position();
    Routine zoom = rig->SetZommCamera(value, p.x, p.y, speed);
    co_await zoom;
}

void Story8::Play() {
    StartRoutine(DelayPlay());
}

Routine Story8::DelayStat() {
    Playerlv3& main = *playerMain;
    if (check == 0) {
        co_await Wait(0.1);
        // This scale stays in force for the whole opening and is set back to 1 in the last beat.
        // Any new way out of the opening has to restore it as well.
        engine().time().timeScale = kOpeningTimeScale;
        lv::SetChoose(false);
        main.CreateIcon();
        if (Camera* cam = Camera::main(engine())) cam->transform().Translate({25, 0, 0});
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
        // The argument matches the direction of travel: false goes with tests for a falling x, and
        // true, used for the second couple, with a rising one.
        girld1->OnWaking(false);
        boyd1->OnWaking(false);
    }
    if (check == 4) {
        StartRoutine(Zoom(-3, 0, 10));
        SitOnBench(*boyd1);
        SitOnBench(*girld1);
        Model(*girld1).Translate({-0.4f, 0, 0});
        co_await Wait(1);
        Model(*girld1).SetLocalEulerAngles({0, 180, -11});  // leaning together
        Model(*boyd1).SetLocalEulerAngles({0, 180, 8});
        loveEffct1->SetActive(true);
        co_await Wait(1.5);
        lv::ShowIcon(&main, "liec");
        co_await Wait(2);
        Model(main).Translate({0, 0.1f, 0});
        main.OnWaking(false);
        // Set as soon as the player walks off, so that Update can follow him while the icon and
        // zoom below are still waiting.
        check = 5;
        co_await Wait(2);
        lv::ShowIcon(&main, "cuoi");
        StartRoutine(Zoom(3, 1, 10));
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
        Model(*girld2).Translate({0.4f, 0, 0});
        lv::ShowIcon(&main, "liec");
        co_await Wait(1.5);
        Model(*girld2).SetLocalEulerAngles({0, 180, 11});
        Model(*boyd2).SetLocalEulerAngles({0, 180, -8});
        loveEffct2->SetActive(true);
        co_await Wait(2);
        lv::ShowIcon(&main, "tucgian");
        co_await Wait(2);
        engine().time().timeScale = 1;
        lv::CompleteOpening();
    }
}

Routine Story8::DelayPlay() {
    Playerlv3& main = *playerMain;
    co_await Wait(1);
    main.Run(true);
    if (auto* c = main.gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
    co_await Wait(5);
    Transform* bus = xeUi->transform().GetChild(0);
    // The first child of xeUi is also the body that FixedUpdate moves, so the player travels with
    // the bus. He is attached before runXe is set, or the bus would leave without him.
    Model(main).SetParent(bus, false);
    Model(main).SetLocalPosition({1, -0.4f, 1});
    main.amin->SetFloat("Blend", 0.25f);
    main.OnSitDown(false);
    co_await Wait(0.5);
    for (Playerlv3* lover : {girld1.get(), boyd1.get(), girld2.get(), boyd2.get()}) {
        lover->BackPlayerToPosAmin();
        Model(*lover).Translate({0, -0.1f, 0});
    }
    runXe = true;
    co_await Wait(1);
    if (SoundManager::instance) SoundManager::instance->OnCar();
    co_await Wait(5);
    loveEffct1->SetActive(false);
    loveEffct2->SetActive(false);
}

}  // namespace pelmora
