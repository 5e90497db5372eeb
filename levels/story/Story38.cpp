/*
 * Plays a staged fight through the counter check, which Update and two routines pass between them.
 * Update measures how far the characters have walked, raises check and starts DelayStart up to 5
 * or DelayPlay from 26; their branches in turn set the values it watches next. DelayStart leaves
 * 24 behind, and that is where Play's routine has to pick up. Blow and DelayAni set and clear the
 * animator number behind a strike. The single point tagetIK serves as hand goal twice, for the
 * couple walking and for the boy carrying the girl.
 */
#include "levels/story/Story38.h"

#include "levels/LevelScript.h"
#include "platform/audio.h"
#include "platform/camera_brain.h"
#include "platform/render.h"
#include "stage/EnamyIK.h"

namespace pelmora {

Ref<Story38> Story38::instance;

namespace {

// The hand goals of `who` (an EnamyIK on the animator's object, added when missing).
EnamyIK* Hands(Playerlv3* who) {
    Animator* a = lv::Anim(who);
    return a ? lv::GetOrAdd<EnamyIK>(a->gameObject()) : nullptr;
}

// Puts `point` at the animator of `who` plus `offset`.
void PlaceBy(Transform* point, Playerlv3* who, Vec2 offset) {
    Transform* model = lv::AnimTransform(who);
    if (!point || !model) return;
    Vec3 p = model->position();
    point->SetPosition({p.x + offset.x, p.y + offset.y, point->position().z});
}

}  // namespace

void Story38::Fields(FieldVisitor& v) {
    v.Field("boy", boy);
    v.Field("girl", girl);
    v.Field("enamy", enamy);
    v.Field("mtBlue", mtBlue);
    v.Field("tagetIK", tagetIK);
    v.Field("tagetStop", tagetStop);
    v.Field("tagetStopP1", tagetStopP1);
    v.Field("animator17", animator17, kOptional);
    v.Field("effct", effct);
    v.Field("sound", sound);
    v.Field("sound1", sound1);
    v.Field("check", check);
}

void Story38::Awake() {
    instance = this;
    // The level is framed through the camera brain; scenes that lack one get it here.
    if (Camera* cam = Camera::main(engine())) lv::GetOrAdd<CameraBrain>(cam->gameObject());
}

void Story38::Start() {
    StartRoutine(DelayStart());
}

void Story38::SetTriger(Playerlv3* c, int v) {
    lv::SetInt(c, "17check", v);
}

Routine Story38::DelayAni(Ref<Playerlv3> c) {
    // The value set by Blow stands for 0.3 seconds. A second one set on the same character within
    // that time would be cleared too early; in the opening such blows are at least 0.6 seconds
    // apart.
    co_await Wait(0.3f);
    SetTriger(c.get(), 0);
}

void Story38::OnRun(Playerlv3* c, bool right) {
    if (!c) return;
    c->Turning(right ? 90 : -90);
    lv::Trigger(c, "run");
}

void Story38::FixPosition(Playerlv3* c) {
    Transform* t = lv::AnimTransform(c);
    if (!t || !tagetStop) return;
    Vec3 p = t->position();
    // Puts the model at tagetStop's height and on z 0, keeping x.
    t->SetPosition({p.x, tagetStop->position().y, 0});
}

void Story38::Blow(Playerlv3* c, int v) {
    SetTriger(c, v);
    lv::PlayEffect(&SoundManager::hitFight);
    StartRoutine(DelayAni(Ref<Playerlv3>(c)));
}

bool Story38::Closer(const Ref<Playerlv3>& a, const Ref<Playerlv3>& b, float m) {
    // One-sided test, not a distance: with a at 5 and m 1.3, any b above 3.7 passes, even one to
    // the right of a. That fits a moving left towards b.
    return a && b && lv::AnimX(b) > lv::AnimX(a) - m;
}

void Story38::Update() {
    // Both of the couple's hand goals are this point, so moving it with the boy keeps their hands
    // joined until check reaches 3.
    if (check <= 2) PlaceBy(tagetIK.get(), boy.get(), {0.3f, 0.9f});
    if (check == 1 && tagetStopP1 && lv::AnimX(boy) <= tagetStopP1->position().x) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 4 && lv::AnimX(girl) <= lv::AnimX(enamy) + 0.9f) {
        check = 5;
        StartRoutine(DelayStart());
    }
    if (check == 25 && Closer(boy, enamy, 1.3f)) {
        check = 26;
        StartRoutine(DelayPlay());
    }
    if (check == 27 && Closer(boy, enamy, 1.3f)) {
        check = 28;
        StartRoutine(DelayPlay());
    }
    // He has to be more than 3.3 units to the left of the thug, for instance below 0.7 with the
    // thug at 4, before the run-up starts.
    if (check == 29 && lv::AnimX(boy) < lv::AnimX(enamy) - 3.3f) {
        check = 30;
        StartRoutine(DelayPlay());
    }
    if (check == 31 && lv::AnimX(boy) > lv::AnimX(girl)) {
        check = 32;
        StartRoutine(DelayPlay());
    }
    if (check == 32) {
        // He carries her away.
        PlaceBy(tagetIK.get(), boy.get(), {-0.3f, 1});
        if (Transform* her = lv::AnimTransform(girl); her && tagetIK)
            her->SetPosition(tagetIK->position());
    }
}

void Story38::Play() {
    lv::Show(sound1, true);
    // check is not set here: DelayPlay needs the 24 that DelayStart wrote just before completing
    // the opening.
    StartRoutine(DelayPlay());
}

Routine Story38::DelayStart() {
    Playerlv3* he = boy.get();
    Playerlv3* she = girl.get();
    Playerlv3* thug = enamy.get();
    if (!he || !she || !thug) co_return;
    if (check == 0) {
        // The couple walks in hand in hand towards the thug.
        lv::SetChoose(false);
        thug->ColorChange(mtBlue);
        thug->Turning(90);
        lv::PlayState(thug, "idieBoxing17");
        she->IsGirl(true);
        if (EnamyIK* hands = Hands(he)) {
            hands->rightHand = tagetIK;
            hands->handValue = 1;
        }
        if (EnamyIK* hands = Hands(she)) {
            hands->leftHand = tagetIK;
            hands->handValue = 1;
        }
        lv::Blend(he, 0);
        lv::Blend(she, 0);
        he->OnWaking(false);
        she->OnWaking(false);
        check = 1;
    } else if (check == 2) {
        // The thug picks a fight.
        lv::Trigger(he, "idie");
        lv::Trigger(she, "idie");
        for (Playerlv3* p : {he, she, thug}) p->CreateIcon();
        co_await NextFrame();
        lv::ShowIcon(thug, "0");
        Routine words = lv::IconBeats({{boy, "love", 0},
                                       {girl, "loveone", 1.5f},
                                       {boy, "0", 0},
                                       {girl, "0", 0},
                                       {enamy, "het", 1.5f},
                                       {boy, "liec", 1.5f},
                                       {enamy, "tucgian", 1.2f},
                                       {enamy, "0", 0},
                                       {boy, "0", 0}});
        co_await words;
        // Hand goals go off before the fight; only the boy's are switched on again, in DelayPlay's
        // last branch.
        for (Playerlv3* p : {he, she})
            if (EnamyIK* hands = Hands(p)) hands->SetEnabled(false);
        // Stays in force through the play phase until the last branch of DelayPlay sets 1.
        engine().time().timeScale = kFightTimeScale;
        lv::Show(effct, false);
        check = 3;
        // The exchange: the thug's blows knock the boy down.
        Blow(thug, 1);
        co_await Wait(0.6f);
        Blow(he, 2);
        co_await Wait(0.7f);
        Blow(thug, 3);
        co_await Wait(0.6f);
        Blow(thug, 5);
        lv::PlayState(he, "nga");
        lv::ShowIcon(she, "tuc");
        co_await Wait(1);
        // The girl fights back.
        lv::PlayState(she, "idieBoxing17");
        co_await Wait(0.5f);
        Blow(she, 7);
        co_await Wait(0.6f);
        Blow(she, 8);
        co_await Wait(0.6f);
        Blow(thug, 9);
        co_await Wait(0.8f);
        lv::ShowIcon(she, "0");
        // The thug is tired, reads a message, and comes back.
        lv::Trigger(thug, "idie");
        lv::ShowIcon(thug, "met");
        co_await Wait(1.5f);
        lv::ShowIcon(thug, "Read");
        co_await Wait(2);
        lv::ShowIcon(thug, "0");
        lv::PlayState(thug, "idieBoxing17");
        co_await Wait(0.5f);
        // She walks up to him.
        lv::Blend(she, 0);
        she->OnWaking(false);
        check = 4;
    } else if (check == 5) {
        lv::Trigger(she, "idie");
        Blow(thug, 11);
        co_await Wait(0.3f);
        // Silenced ahead of Ondie, so the die effect is already off when her death runs.
        if (AudioSource* dieSound = lv::Effect(&SoundManager::die)) dieSound->SetEnabled(false);
        she->Ondie();
        lv::Trigger(she, "die");
        co_await Wait(1);
        // Written without DelayAni, so 21 holds through the choice until DelayPlay writes 0.
        SetTriger(he, 21);
        lv::SetSpeed(he, 0.4f);  // slow with grief until he gets up
        lv::ShowIcon(he, "buon");
        lv::Show(sound, false);
        lv::PlayEffect(&SoundManager::sadLove);
        co_await Wait(1.4f);
        if (Uimanager* ui = lv::Ui()) ui->timedelay = kVerdictDelay;
        check = 24;  // the play phase starts here
        lv::CompleteOpening();
    }
}

Routine Story38::DelayPlay() {
    Playerlv3* he = boy.get();
    Playerlv3* thug = enamy.get();
    if (!he || !thug) co_return;
    if (check == 24) {
        co_await Wait(0.5f);
        lv::Show(effct, false);
        lv::ShowIcon(he, "tucgian");
        lv::SetSpeed(he, 1);
        co_await Wait(1.5f);
        SetTriger(he, 0);
        OnRun(he, false);
        lv::ShowIcon(he, "0");
        check = 25;
    } else if (check == 26) {
        // He knocks the thug back.
        he->Turning(180);
        SetTriger(he, 20);
        StartRoutine(DelayAni(boy));
        // The thug's number is cleared at 0.3 seconds, before he is given 4 at 0.55, so this reset
        // cannot wipe out the 4.
        StartRoutine(DelayAni(enamy));
        co_await Wait(0.25f);
        // Raised for the strike; FixPosition below sets him back on the ground.
        if (Transform* t = lv::AnimTransform(he)) t->Translate({0, 0.3f, 0});
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(0.3f);
        thug->Turning(90);
        SetTriger(thug, 4);
        Routine back = lv::StepMove(Ref<Transform>(&thug->transform()), {-0.2f, 0, 0}, 20, 0.012f);
        co_await back;
        co_await Wait(0.3f);
        he->Turning(180);
        he->Turning(-90);
        FixPosition(he);
        lv::Trigger(he, "walking");
        co_await Wait(0.3f);
        SetTriger(thug, 10);
        check = 27;
    } else if (check == 28) {
        // Five blows traded, and they tumble past each other.
        SetTriger(he, 18);
        SetTriger(thug, 19);
        co_await Wait(0.3f);
        for (float gap : {1.7f, 0.5f, 0.3f, 0.6f, 0.7f}) {
            // Each gap follows its sound, so with the 0.3 above the blows are heard at 0.3, 2.0,
            // 2.5, 2.8 and 3.4 seconds, and the last 0.7 runs out before the tumble.
            lv::PlayEffect(&SoundManager::hitFight);
            co_await Wait(gap);
        }
        StartRoutine(lv::StepMove(Ref<Transform>(&thug->transform()), {0.15f, 0, 0}, 6, 0.012f));
        // The thug's move runs alongside with the same arguments except for direction, so awaiting
        // the boy's is enough for both.
        Routine past = lv::StepMove(Ref<Transform>(&he->transform()), {-0.15f, 0, 0}, 6, 0.012f);
        co_await past;
        FixPosition(he);
        FixPosition(thug);
        SetTriger(he, 22);
        SetTriger(thug, 23);
        co_await Wait(1);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(1);
        lv::PlayEffect(&SoundManager::hitFight);
        co_await Wait(2.2f);
        SetTriger(he, 0);
        lv::Trigger(he, "walking");
        // Update watches him walk off from now on, while this routine still has the thug's icon
        // and number to deal with.
        check = 29;
        lv::ShowIcon(thug, "met");
        co_await Wait(1.5f);
        SetTriger(thug, 10);
    } else if (check == 30) {
        // He turns and strikes from a run-up.
        he->Turning(90);
        SetTriger(he, 16);
        StartRoutine(DelayAni(boy));
        Routine runUp = lv::Lunge(boy, enamy, 0.8f, 12, 0.1f);
        // Awaited, so the hit and the death come after the lunge has finished.
        co_await runUp;
        lv::PlayEffect(&SoundManager::hitFight);
        thug->BackPlayerToPosAminXY();
        thug->Ondie();
        if (GameObject* ragdoll = lv::ChildObject(thug->transform(), 2))
            ragdoll->transform().SetLocalPosition({-0.2f, 0.95f, 0});
        thug->OnDieFocore2D(15, 3);
        co_await Wait(1);
        lv::ShowIcon(he, "buon");
        lv::ShowIcon(thug, "0");
        lv::Blend(he, 2);
        he->Turning(90);
        lv::Trigger(he, "run");
        check = 31;
        lv::Show(sound1, false);
        lv::PlayEffect(&SoundManager::sadLove);
    } else if (check == 32) {
        // He reaches her and carries her away.
        engine().time().timeScale = 1;
        lv::Show(effct, true);
        he->Turning(-90);
        lv::Trigger(he, "walking");
        if (EnamyIK* hands = Hands(he)) {
            hands->rightHand = tagetIK;
            hands->leftHand = tagetIK;
            hands->handValue = 1;
            // The component was disabled before the fight, so it has to be switched on again along
            // with its new goals.
            hands->SetEnabled(true);
        }
        lv::SetRotation(girl, {0, 82, 0});
    }
}

}  // namespace pelmora
