/*
 * Stages a fight on a raised yard as phases of `check`. Update compares positions with three scene
 * markers, raises `check` and starts a routine; DelayStart plays the phase it finds and, where
 * needed, sets the number that arms the next rule. Beat is the shared knockout for the first two
 * attackers. The opening ends at 9, and DelayPlay1 picks up from that same value: its first run
 * brings the third man up behind the boy, and Update starts the second run when he is close
 * enough.
 */
#include "levels/story/Story44.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"

namespace pelmora {

Ref<Story44> Story44::instance;

namespace {

// Puts the 2D ragdoll (the character's third child) where the body stood, its hips at the
// height the model's were, so it starts above the floor rather than in it.
void RagdollAtChest(Playerlv3& who) {
    // The offset is relative to the character, so the ragdoll goes wherever the character's own
    // object stands. It is placed after Ondie and before the fling.
    if (GameObject* ragdoll = lv::ChildObject(who.transform(), 2))
        ragdoll->transform().SetLocalPosition({0.15f, 0.87f, 0});
}

}  // namespace

void Story44::Fields(FieldVisitor& v) {
    v.Field("boyMain", boyMain);
    v.Field("boyEnamy", boyEnamy);
    v.Field("enamy1", enamy1);
    v.Field("enamy2", enamy2);
    v.Field("enamy3", enamy3);
    v.Field("enamy4", enamy4);
    v.Field("listEnmay", listEnmay);
    v.Field("mtBlue", mtBlue);
    v.Field("tagetStopWalk", tagetStopWalk);
    v.Field("tagetRunUp", tagetRunUp);
    v.Field("tagetFight", tagetFight);
    v.Field("tayNem", tayNem, kOptional);
    v.Field("sound", sound);
    v.Field("check", check);
    v.Field("checkNem", checkNem);
}

void Story44::Awake() {
    instance = this;
}

void Story44::Start() {
    // This is the engine's global time scale, so it holds until the plot scene in DelayStart sets
    // it back to 1.
    engine().time().timeScale = kFightTimeScale;
    StartRoutine(DelayStart());
}

void Story44::Update() {
    // All three markers are needed; without one of them no rule runs and the level stays in its
    // current phase.
    if (!tagetStopWalk || !tagetRunUp || !tagetFight) return;
    const float floorY = tagetFight->position().y;
    // Tested with <= rather than for equality, since a walker can step past the marker between two
    // frames.
    if (check == 1 && lv::AnimX(boyEnamy) <= tagetStopWalk->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    // `check` is already 2 while the leader is still showing his icons, so enamy1 has to stand to
    // the right of tagetRunUp until he is sent.
    if (check == 2 && lv::AnimX(enamy1) <= tagetRunUp->position().x) {
        check = 3;
        StartRoutine(DelayStart());
    }
    // Called every frame of the climb, before the height test. With the floor at y 2 the climb
    // counts as done from 1.9 on, and raising `check` to 4 ends it.
    if (check == 3) lv::ClimbTo(enamy1, floorY, kStairRise);
    if (check == 3 && lv::AnimY(enamy1) >= floorY - 0.1f) {
        check = 4;
        StartRoutine(DelayStart());
    }
    if (check == 5 && lv::AnimX(enamy2) <= tagetRunUp->position().x) {
        check = 6;
        StartRoutine(DelayStart());
    }
    if (check == 6) lv::ClimbTo(enamy2, floorY, kStairRise);
    if (check == 6 && lv::AnimY(enamy2) >= floorY - 0.1f) {
        check = 7;
        StartRoutine(DelayStart());
    }
    // The boy walks right and stops 1 short of the marker: with it at x 5, he stops from 4 on.
    if (check == 8 && lv::AnimX(boyMain) >= tagetFight->position().x - 1) {
        check = 9;
        StartRoutine(DelayStart());
    }
    // The third man comes from the left. With the boy at x 4 this fires once he reaches 2.5.
    if (check == 10 && lv::AnimX(enamy3) >= lv::AnimX(boyMain) - 1.5f) {
        check = 11;
        StartRoutine(DelayPlay1());
    }
}

void Story44::Play() {
    StartRoutine(DelayPlay1());
}

// Takes about 1.5 s: 0.3 to square up, 0.6 until the blow lands, 0.6 before the boy returns to his
// stance. If either fighter is missing it ends at once and the calling phase goes on.
Routine Story44::Beat(Ref<Playerlv3> victim, float blend, Vec2 fling) {
    Playerlv3* hero = boyMain.get();
    if (!hero || !victim) co_return;
    lv::Blend(victim, 7);  // squares up to the boy
    lv::Trigger(victim, "idie");
    co_await Wait(0.3f);
    lv::Blend(hero, blend);
    lv::Trigger(hero, "jump");
    co_await Wait(0.6f);
    lv::PlayEffect(&SoundManager::hitFight);
    // The capsule is switched off before the body is flung, so it takes no more contacts while the
    // ragdoll flies.
    lv::EnableComponent<CapsuleCollider2D>(&victim->gameObject(), false);
    victim->BackPlayerToPosAminXY();
    victim->Ondie();
    RagdollAtChest(*victim);
    victim->OnDieFocore2D(fling.x, fling.y);
    co_await Wait(0.6f);
    lv::Blend(hero, 7);
    lv::Trigger(hero, "idie");
}

// The phase is chosen from `check` at the start of the run. Phases 2, 3, 6 and 9 leave `check` as
// it is, because there the next step comes from a position test or from Play.
Routine Story44::DelayStart() {
    Playerlv3* hero = boyMain.get();
    Playerlv3* leader = boyEnamy.get();
    if (!hero || !leader) co_return;
    if (check == 0) {
        // The boy is cornered on the yard; the gang walks in from the right behind its leader.
        lv::SetChoose(false);
        for (const auto& e : {enamy1, enamy2, enamy3, enamy4})
            if (e) e->ColorChange(mtBlue);
        lv::Blend(hero, 0);
        hero->Turning(90);
        lv::Blend(leader, 0);
        leader->OnWaking(false);
        for (const auto& e : listEnmay)
            if (e) {
                lv::Blend(e, 0);
                e->OnWaking(false);
            }
        hero->CreateIcon();
        co_await NextFrame();  // a new icon starts on its smile; the boy has nothing to smile at
        lv::ShowIcon(hero, "0");
        co_await Wait(1);
        lv::ShowIcon(hero, "help");  // "Help me ... !"
        // Set after the cry for help, so the leader's position is not tested before then.
        check = 1;
    } else if (check == 2) {
        // The leader stops at the stairs and sends the first man up.
        lv::Trigger(leader, "idie");
        for (const auto& e : listEnmay) lv::Trigger(e, "idie");
        leader->CreateIcon();
        co_await NextFrame();
        lv::ShowIcon(leader, "0");
        co_await Wait(0.5f);
        lv::ShowIcon(hero, "0");
        lv::ShowIcon(leader, "het");
        co_await Wait(1);
        lv::ShowIcon(leader, "0");
        lv::Blend(enamy1, 0);
        if (enamy1) enamy1->Run(false);
    } else if (check == 3) {
        lv::Blend(enamy1, 2);  // up the stairs
    } else if (check == 4) {
        Routine beat = Beat(enamy1, 9, {20, 10});
        // Waits for the whole knockout, so the leader's anger and the second man's run come after
        // the first has fallen.
        co_await beat;
        co_await Wait(0.5f);
        lv::ShowIcon(leader, "tucgian");
        co_await Wait(1);
        lv::ShowIcon(leader, "0");
        lv::Blend(enamy2, 0);
        if (enamy2) enamy2->Run(false);
        check = 5;
    } else if (check == 6) {
        lv::Blend(enamy2, 2);
    } else if (check == 7) {
        Routine beat = Beat(enamy2, 10, {30, 15});
        co_await beat;
        co_await Wait(0.5f);
        lv::ShowIcon(hero, "come");  // "Come here ..."
        co_await Wait(1.5f);
        lv::ShowIcon(hero, "0");
        lv::ShowIcon(leader, "het");
        co_await Wait(1.5f);
        // The plot, at normal speed from here on.
        engine().time().timeScale = 1;
        leader->Turning(90);
        if (enamy3) {
            enamy3->Turning(-90);
            enamy3->CreateIcon();  // it opens on a smile, the plot's first beat
        }
        co_await NextFrame();
        Routine plot = lv::IconBeats({{boyEnamy, "cuoi", 0},
                                      {enamy3, "cuoi", 1.5f},
                                      {boyEnamy, "Runbehind", 1.5f},  // "Run behind him"
                                      {enamy3, "ok", 1.5f},
                                      {boyEnamy, "nheomat", 0},
                                      {enamy3, "nheomat", 1.5f},
                                      {enamy3, "0", 0}});
        co_await plot;
        lv::Blend(enamy3, 0);
        // He leaves to the right; DelayPlay1 later moves this same character to the boy's left.
        if (enamy3) enamy3->Run(true);  // off to the right, out of sight
        co_await Wait(1.5f);
        leader->Turning(-90);
        lv::ShowIcon(leader, "come");  // "Come here ..."
        co_await Wait(1.5f);
        lv::ShowIcon(leader, "0");
        lv::Blend(hero, 0);
        hero->OnWaking(true);
        check = 8;
    } else if (check == 9) {
        // `check` stays 9 while the choice is open, and DelayPlay1 needs that value to take its
        // first branch.
        lv::Blend(hero, 7);
        lv::Trigger(hero, "idie");
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

// Serves two phases, 9 and 11, and does nothing at any other value, so Play has an effect only
// after the opening has reached 9.
Routine Story44::DelayPlay1() {
    Playerlv3* hero = boyMain.get();
    Playerlv3* sneak = enamy3.get();
    if (!hero || !sneak) co_return;
    if (check == 9) {
        // The man who ran off comes back the long way and creeps up behind the boy.
        if (Transform* t = lv::AnimTransform(sneak)) {
            Vec3 at = t->position();
            // Takes the boy's height, so that he starts on the yard and not on the stairs, and
            // keeps his own depth.
            t->SetPosition({lv::AnimX(hero) - kSneakStart, lv::AnimY(hero), at.z});
        }
        sneak->Turning(90);
        lv::Blend(sneak, 0.75f);
        lv::Trigger(sneak, "walking");
        lv::ShowIcon(sneak, "0");
        // May be set only once he stands on the left. He had run off to the right, where the test
        // in Update (his x at least the boy's less 1.5) would hold at once.
        check = 10;
    } else if (check == 11) {
        // Holds him in mid-step for 1.3 s, while he calls out and the boy turns round.
        lv::EnableAnimator(sneak, false);
        lv::ShowIcon(sneak, "hey");
        co_await Wait(1);
        hero->Turning(-90);
        lv::ShowIcon(hero, "het");
        co_await Wait(0.3f);
        lv::EnableAnimator(sneak, true);
        sneak->Turning(0);
        lv::Blend(sneak, 7);
        if (Transform* t = lv::AnimTransform(sneak)) t->Translate({0, 0.25f, 0});
        lv::Trigger(sneak, "jump");
        co_await Wait(0.35f);
        lv::PlayEffect(&SoundManager::hitFight);
        // The same knockout steps as in Beat, written out here because the boy is the victim and
        // the third man strikes.
        lv::EnableComponent<CapsuleCollider2D>(&hero->gameObject(), false);
        hero->BackPlayerToPosAminXY();
        hero->Ondie();
        RagdollAtChest(*hero);
        hero->OnDieFocore2D(20, 10);
        lv::ShowIcon(boyEnamy.get(), "cuoi");
        lv::ShowIcon(sneak, "cuoi");
        co_await Wait(2);
        lv::Blend(boyEnamy, 2);
        lv::Blend(sneak, 2);
    }
}

}  // namespace pelmora
