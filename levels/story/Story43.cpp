#include "levels/story/Story43.h"

#include "levels/LevelScript.h"
#include "stage/BackTaget.h"
#include "stage/QuanDanhNhau.h"

namespace pelmora {

Ref<Story43> Story43::instance;

namespace {
// The cast that stays to the end (the first pair is checked once: it is gone after the opening).
bool HasCast(const Story43& s) {
    return s.Need(s.black, "black") && s.Need(s.blue, "blue") && s.Need(s.blue1, "blue1") &&
           s.Need(s.blackPost, "blackPost") && s.Need(s.bluePost, "bluePost") &&
           s.Need(s.blackPost1, "blackPost1") && s.Need(s.tagetActtack, "tagetActtack") &&
           s.Need(s.postTaget, "postTaget") && s.Need(s.postBack, "postBack");
}

// A parade runner's pose: a = 1 runs fast (3), a = 2 plainly (0), any other a as it stands.
float ParadeBlend(int a) {
    return a == 1 ? 3.0f : a == 2 ? 0.0f : float(a);
}
}  // namespace

void Story43::Fields(FieldVisitor& v) {
    v.Field("black0", black0);
    v.Field("blue0", blue0);
    v.Field("black", black);
    v.Field("blue", blue);
    v.Field("blue1", blue1);
    v.Field("blackPost", blackPost);
    v.Field("bluePost", bluePost);
    v.Field("blackPost1", blackPost1);
    v.Field("blackList", blackList, kOptional);
    v.Field("blackList1", blackList1, kOptional);
    v.Field("blueList", blueList, kOptional);
    v.Field("mtBlue", mtBlue);
    v.Field("tagetActtack", tagetActtack);
    v.Field("postTaget", postTaget);
    v.Field("postBack", postBack);
    v.Field("dan", dan, kOptional);
    v.Field("dan1", dan1, kOptional);
    v.Field("check", check);
}

void Story43::Start() {
    instance = this;
    if (!HasCast(*this) || !Need(black0, "black0") || !Need(blue0, "blue0")) return;
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

void Story43::Update() {
    if (!HasCast(*this)) return;
    if (check == -3 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - 11) {
        check = -2;
        StartRoutine(DelayStart());
    }
    if (check == -2 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - 6) {
        check = -1;
        StartRoutine(DelayStart());
    }
    if (check == 1 && lv::AnimX(black) > lv::AnimX(blue) - 7) {
        check = 2;
        StartRoutine(DelayStart());
    }
}

void Story43::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

void Story43::Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list) {
    if (!post) return;
    post->SetActive(true);
    for (Transform* child : post->transform().children()) {
        child->gameObject().SetActive(false);
        // Off the 2D world: no capsule, and a body that stays where it stands.
        if (Playerlv3* soldier = child->gameObject().GetComponent<Playerlv3>()) {
            lv::Seat(*soldier, nullptr, {});
            list.push_back(soldier);
        }
    }
}

Routine Story43::MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack) {
    for (Ref<Playerlv3>& soldier : list) {
        if (Playerlv3* s = soldier.get()) {
            s->gameObject().SetActive(true);
            s->SetBox(false);
            auto* fighter = s->gameObject().AddComponent<QuanDanhNhau>();
            fighter->isBlack = isBlack;
            fighter->taget = tagetActtack;
            s->Run(isBlack);
            lv::Blend(s, 0);
            if (!isBlack) s->ColorChange(mtBlue);
        }
        co_await Wait(kSoldierGap);
    }
}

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
        co_await Wait(kSoldierGap);
    }
}

Routine Story43::DelayStart() {
    if (check == -3) {
        blue0->ColorChange(mtBlue);
        blue0->Run(false);
        black0->Run(true);
    } else if (check == -2) {
        if (!black0 || !blue0) co_return;
        // The pair square up, then close in.
        for (Playerlv3* p : {black0.get(), blue0.get()}) {
            lv::Blend(p, 1);
            lv::Trigger(p, "idie");
        }
        co_await Wait(2);
        lv::Blend(black0, 0);
        lv::Blend(blue0, 0);
        black0->Run(true);
        blue0->Run(false);
    } else if (check == -1) {
        if (!black0 || !blue0) co_return;
        for (Playerlv3* p : {black0.get(), blue0.get()}) {
            lv::Blend(p, 8);
            lv::Trigger(p, "jump");
        }
        co_await Wait(1.05f);
        lv::PlayEffect(&SoundManager::hitFight);
        black0->Ondie();
        black0->ShowDP3D();
        blue0->Ondie();
        blue0->ShowDP3D();
        blue0->OnDieFocore3D(5, 0, 0);
        black0->OnDieFocore3D(-5, 0, 0);
        co_await Wait(1);
        engine().Destroy(&black0->gameObject(), 5);
        engine().Destroy(&blue0->gameObject(), 5);
        check = 0;
        // The armies pour in.
        Formation(blackPost.get(), blackList);
        Formation(bluePost.get(), blueList);
        if (SoundManager* sound = lv::Sound()) sound->StartRoutine(sound->OnHooray());
        StartRoutine(MakeQuan(blackList, true));
        StartRoutine(MakeQuan(blueList, false));
        co_await Wait(14);
        if (SoundManager* sound = lv::Sound()) sound->OnOffHooray();
        co_await Wait(2);
        // The field is clear: the three come on.
        blue->ColorChange(mtBlue);
        blue1->ColorChange(mtBlue);
        black->Run(true);
        blue->Run(false);
        co_await Wait(0.5f);
        blue1->Run(false);
        check = 1;
    } else if (check == 2) {
        for (Playerlv3* p : {black.get(), blue.get(), blue1.get()}) {
            lv::Blend(p, 1);
            lv::Trigger(p, "idie");
        }
        co_await Wait(1);
        lv::CompleteOpening();
    }
}

Routine Story43::DelayPlay() {
    co_await Wait(1);
    lv::Trigger(black, "jump");
    blue->Run(false);
    lv::Blend(blue, 0);
    lv::Blend(blue1, 8);
    lv::Trigger(blue1, "jump");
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
    Formation(blackPost1.get(), blackList1);
    Formation(bluePost.get(), blackList1);
    StartRoutine(MakeQuanCuoi(blackList1));
}

}  // namespace pelmora
