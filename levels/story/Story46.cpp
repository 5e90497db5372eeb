#include "levels/story/Story46.h"

#include "levels/LevelScript.h"
#include "stage/QuanDanhNhauCamGay.h"

namespace pelmora {

Ref<Story46> Story46::instance;

namespace {
// The cast that stays to the end (the first pair is checked once: it is gone after the opening).
bool HasCast(const Story46& s) {
    return s.Need(s.black, "black") && s.Need(s.blue, "blue") && s.Need(s.blackPost, "blackPost") &&
           s.Need(s.bluePost, "bluePost") && s.Need(s.tagetActtack, "tagetActtack") &&
           s.Need(s.batQuan, "batQuan");
}
}  // namespace

void Story46::Fields(FieldVisitor& v) {
    v.Field("black0", black0);
    v.Field("blue0", blue0);
    v.Field("black", black);
    v.Field("blue", blue);
    v.Field("blackPost", blackPost);
    v.Field("bluePost", bluePost);
    v.Field("blackList", blackList, kOptional);
    v.Field("blueList", blueList, kOptional);
    v.Field("mtBlue", mtBlue);
    v.Field("tagetActtack", tagetActtack);
    v.Field("bat", bat);
    v.Field("batblue", batblue);
    v.Field("batQuan", batQuan);
    v.Field("dan", dan, kOptional);
    v.Field("dan1", dan1, kOptional);
    v.Field("check", check);
}

void Story46::Start() {
    instance = this;
    if (!HasCast(*this) || !Need(black0, "black0") || !Need(blue0, "blue0")) return;
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

void Story46::Update() {
    if (!HasCast(*this)) return;
    if (check == -3 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - 11) {
        check = -2;
        StartRoutine(DelayStart());
    }
    if (check == -2 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - 1.5f) {
        check = -1;
        StartRoutine(DelayStart());
    }
    if (check == 1 && lv::AnimX(black) > lv::AnimX(blue) - 7) {
        check = 2;
        StartRoutine(DelayStart());
    }
}

void Story46::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

void Story46::Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list) {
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

Routine Story46::MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack) {
    for (Ref<Playerlv3>& soldier : list) {
        if (Playerlv3* s = soldier.get(); s && batQuan) {
            s->gameObject().SetActive(true);
            s->SetBox(false);
            auto* fighter = s->gameObject().AddComponent<QuanDanhNhauCamGay>();
            fighter->bat = engine().Instantiate(*batQuan);
            fighter->isBlack = isBlack;
            fighter->taget = tagetActtack;
            s->Run(isBlack);
            lv::Blend(s, 0);
            if (!isBlack) s->ColorChange(mtBlue);
        }
        co_await Wait(kSoldierGap);
    }
}

Routine Story46::DelayStart() {
    if (check == -3) {
        black0->TakeAxWeponRightHand(bat.get());
        blue0->TakeAxWeponRightHand(batblue.get());
        black->TakeAxWeponRightHand(batQuan.get());
        blue0->ColorChange(mtBlue);
        blue0->Run(false);
        black0->Run(true);
    } else if (check == -2) {
        if (!black0 || !blue0) co_return;
        // The pair square up, then close in to a bat's reach.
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
        // The field is clear: the two come on.
        blue->ColorChange(mtBlue);
        black->Run(true);
        blue->Run(false);
        co_await Wait(0.5f);
        check = 1;
    } else if (check == 2) {
        for (Playerlv3* p : {black.get(), blue.get()}) {
            lv::Blend(p, 1);
            lv::Trigger(p, "idie");
        }
        co_await Wait(1);
        lv::CompleteOpening();
    }
}

Routine Story46::DelayPlay() {
    co_await Wait(1);
    lv::Blend(blue, 0);
    blue->Run(false);
    co_await Wait(0.65f);
    lv::Blend(blue, 8);
    lv::Trigger(blue, "jump");
    co_await Wait(0.35f);
    black->Turning(0);
    lv::Trigger(black, "kick");
    lv::Blend(black, 0.75f);
    co_await Wait(0.8f);
    lv::PlayEffect(&SoundManager::hitFight);
    blue->Ondie();
    blue->ShowDP3D();
    blue->OnDieFocore3D(5, 3, 0);
    co_await Wait(1.5f);
    // The winner shows himself and walks off.
    black->CreateIcon();
    black->OnWaking(true);
    lv::Blend(black, 0);
}

}  // namespace pelmora
