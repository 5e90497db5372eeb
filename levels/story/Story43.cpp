/*
 * Adds the ending of this level to the shared ArmyBrawl opening. The overrides supply the extra
 * cast, the fighter component for each soldier and the play phase. DelayPlay fells blue, then
 * black, and then gathers the reserve into `blackList1` and hands it to MakeQuanCuoi.
 */
#include "levels/story/Story43.h"

#include "levels/LevelScript.h"
#include "stage/BackTaget.h"
#include "stage/QuanDanhNhau.h"

namespace pelmora {

Ref<Story43> Story43::instance;

namespace {
// A parade runner's pose: a = 1 runs fast (3), a = 2 plainly (0), any other a as it stands.
float ParadeBlend(int a) {
    // For the draw 0 to 4 made in MakeQuanCuoi the blends are 0, 3, 0, 3 and 4, so poses 0 and 3
    // each come up twice as often as 4.
    return a == 1 ? 3.0f : a == 2 ? 0.0f : float(a);
}
}  // namespace

void Story43::Fields(FieldVisitor& v) {
    ArmyBrawl::Fields(v);
    v.Field("blue1", blue1);
    v.Field("blackPost1", blackPost1);
    v.Field("blackList1", blackList1, kOptional);
    v.Field("postTaget", postTaget);
    v.Field("postBack", postBack);
}

bool Story43::HasCast() const {
    // DelayPlay uses `blue1` and `blackPost1` without null tests, so they must count as required
    // cast here.
    return ArmyBrawl::HasCast() && Need(blue1, "blue1") && Need(blackPost1, "blackPost1") &&
           Need(postTaget, "postTaget") && Need(postBack, "postBack");
}

void Story43::Start() {
    instance = this;
    ArmyBrawl::Start();
}

CrowdFighter& Story43::Enlist(Playerlv3& soldier) {
    return *soldier.gameObject().AddComponent<QuanDanhNhau>();
}

// The list is taken by value: the routine waits between runners and needs its own copy for all
// that time.
Routine Story43::MakeQuanCuoi(std::vector<Ref<Playerlv3>> list) {
    if (SoundManager* sound = lv::Sound()) sound->StartRoutine(sound->OnHooray());
    for (Ref<Playerlv3>& runner : list) {
        if (Playerlv3* r = runner.get()) {
            r->gameObject().SetActive(true);
            auto* loop = r->gameObject().AddComponent<BackTaget>();
            loop->postBack = postBack;
            loop->postTaget = postTaget;
            r->Run(true);
            lv::Blend(r, ParadeBlend(random().RangeInclusive(0, 4)));
        }
        // The wait is outside the null test, so an empty slot still leaves a gap in the parade.
        co_await Wait(kSoldierGap);
    }
}

Routine Story43::DelayPlay() {
    co_await Wait(1);
    lv::Trigger(black, "jump");
    blue->Run(false);
    lv::Blend(blue, 0);
    lv::Blend(blue1, 8);
    lv::Trigger(blue1, "jump");
    // Blue falls 1.8 s into the phase and black at 3 s; each hit sound goes with its fall.
    co_await Wait(0.8f);
    lv::PlayEffect(&SoundManager::hitFight);
    blue->Ondie();
    blue->ShowDP3D();
    blue->OnDieFocore3D(5, 3, 0);
    co_await Wait(1.2f);
    lv::PlayEffect(&SoundManager::hitFight);
    black->Ondie();
    black->ShowDP3D();
    black->OnDieFocore3D(-5, 0, 0);
    co_await Wait(0.5f);
    // The last one standing shouts and runs off; the reserve parades.
    blue1->CreateIcon();
    if (Transform* t = lv::AnimTransform(blue1)) t->Translate({0, 0.5f, 0});
    blue1->Turning(180);
    lv::Blend(blue1, 2);
    co_await Wait(2);
    lv::ShowIcon(blue1.get(), "het");
    lv::Blend(blue1, 1);
    blue1->Run(true);
    // Both calls fill the same list and must come before MakeQuanCuoi, which copies it when
    // called.
    Formation(blackPost1.get(), blackList1);
    Formation(bluePost.get(), blackList1);
    StartRoutine(MakeQuanCuoi(blackList1));
}

}  // namespace pelmora
