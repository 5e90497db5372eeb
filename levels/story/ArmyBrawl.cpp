/*
 * Plays an army brawl's opening as a chain of phases held in check. Update watches how near two
 * fighters are, moves check on and starts DelayStart, which picks its block from the value it
 * finds. The block for -1 is the long one: it ends the first pair's fight, has Formation fill the
 * soldier lists, hands those to two MakeQuan runs and finally sets check to 1, so that Update can
 * watch the last fighters. The subclass supplies the weapons, the crowd fighter, the backers and
 * the play phase.
 */
#include "levels/story/ArmyBrawl.h"

#include "levels/LevelScript.h"
#include "stage/CrowdFighter.h"

namespace pelmora {

void ArmyBrawl::Fields(FieldVisitor& v) {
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
    v.Field("dan", dan, kOptional);
    v.Field("dan1", dan1, kOptional);
    v.Field("check", check);
}

bool ArmyBrawl::HasCast() const {
    return Need(black, "black") && Need(blue, "blue") && Need(blackPost, "blackPost") &&
           Need(bluePost, "bluePost") && Need(tagetActtack, "tagetActtack");
}

void ArmyBrawl::Start() {
    if (!HasCast() || !Need(black0, "black0") || !Need(blue0, "blue0")) return;
    lv::SetChoose(false);
    StartRoutine(DelayStart());
}

void ArmyBrawl::Update() {
    if (!HasCast()) return;
    // With blue0 at x 6 this fires once black0 passes x -5. The phase moves on before the routine
    // starts, so the next frame does not start it again and the routine finds the new value.
    if (check == -3 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - 11) {
        check = -2;
        StartRoutine(DelayStart());
    }
    if (check == -2 && black0 && blue0 && lv::AnimX(black0) > lv::AnimX(blue0) - leapReach_) {
        check = -1;
        StartRoutine(DelayStart());
    }
    if (check == 1 && lv::AnimX(black) > lv::AnimX(blue) - 7) {
        check = 2;
        StartRoutine(DelayStart());
    }
}

void ArmyBrawl::Play() {
    if (!HasCast()) return;
    StartRoutine(DelayPlay());
}

void ArmyBrawl::Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list) {
    // Without a post the list gets nothing from here, and MakeQuan has no soldiers to add.
    if (!post) return;
    post->SetActive(true);
    for (Transform* child : post->transform().children()) {
        // Each child stays hidden until MakeQuan shows it. One without a Playerlv3 never enters
        // the list, so MakeQuan does not bring it on.
        child->gameObject().SetActive(false);
        // Off the 2D world: no capsule, and a body that stays where it stands.
        if (Playerlv3* soldier = child->gameObject().GetComponent<Playerlv3>()) {
            lv::Seat(*soldier, nullptr, {});
            list.push_back(soldier);
        }
    }
}

// The list is taken by value, so the routine walks its own copy across the waits.
Routine ArmyBrawl::MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack) {
    for (Ref<Playerlv3>& soldier : list) {
        if (Playerlv3* s = soldier.get()) {
            s->gameObject().SetActive(true);
            s->SetBox(false);
            CrowdFighter& fighter = Enlist(*s);
            fighter.isBlack = isBlack;
            fighter.taget = tagetActtack;
            s->Run(isBlack);
            lv::Blend(s, 0);
            if (!isBlack) s->ColorChange(mtBlue);
        }
        // An empty slot costs the same gap as a soldier, so ten entries take about 3 s either way.
        co_await Wait(kSoldierGap);
    }
}

Routine ArmyBrawl::DelayStart() {
    if (check == -3) {
        Arm();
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
        // The two are thrown apart, each back toward the side it came from: blue0 to the right,
        // black0 to the left.
        blue0->OnDieFocore3D(5, 0, 0);
        black0->OnDieFocore3D(-5, 0, 0);
        co_await Wait(1);
        // The 5 s run out during the 14 s wait below, so nothing after this point may use the
        // first pair.
        engine().Destroy(&black0->gameObject(), 5);
        engine().Destroy(&blue0->gameObject(), 5);
        // None of Update's tests match 0, so no new phase starts while the armies fight.
        check = 0;
        // The armies pour in.
        Formation(blackPost.get(), blackList);
        Formation(bluePost.get(), blueList);
        if (SoundManager* sound = lv::Sound()) sound->StartRoutine(sound->OnHooray());
        // Both runs are started, not awaited, so the armies arrive side by side while this routine
        // goes on to its own wait. At 0.3 s a soldier, 14 s is enough for about 46 a side; a
        // longer list would still be arriving when the cheering stops.
        StartRoutine(MakeQuan(blackList, true));
        StartRoutine(MakeQuan(blueList, false));
        co_await Wait(14);
        if (SoundManager* sound = lv::Sound()) sound->OnOffHooray();
        co_await Wait(2);
        // The field is clear: the last fighters come on.
        blue->ColorChange(mtBlue);
        for (Playerlv3* backer : Backers()) backer->ColorChange(mtBlue);
        black->Run(true);
        blue->Run(false);
        co_await Wait(0.5f);
        for (Playerlv3* backer : Backers()) backer->Run(false);
        // Set last, once the backers are running too, because from here Update may start the
        // squaring up as soon as black is within 7 units of blue.
        check = 1;
    } else if (check == 2) {
        std::vector<Playerlv3*> squaring{black.get(), blue.get()};
        for (Playerlv3* backer : Backers()) squaring.push_back(backer);
        for (Playerlv3* p : squaring) {
            lv::Blend(p, 1);
            lv::Trigger(p, "idie");
        }
        co_await Wait(1);
        lv::CompleteOpening();
    }
}

}  // namespace pelmora
