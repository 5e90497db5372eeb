/*
 * Runs a chase as one chain of steps. Update compares the runners' x with marks along the street,
 * and each step that fires moves `check` on, so the next test can pass. Short routines do the
 * timed parts; some of them set `check` or `nem` themselves, which holds the chain until they are
 * done. `nem` decides whose hand the bag or the stone is placed in each frame. Start plays the
 * opening up to `check` 4, and the chain then rests until Play starts DelayPlay, which sets 5.
 */
#include "levels/story/Story15.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace pelmora {

Ref<Story15> Story15::instance;

namespace {

/// Where the bag waits on the bench beside the girl.
constexpr Vec3 kBagOnBench{0.274f, 1.917f, 0};
/// The stone's flight when thrown and after it strikes (units/s), its spin (degrees/s).
constexpr Vec2 kThrow{25, 2}, kStoneBounce{3, 5};
constexpr float kStoneSpin = 500;
/// The bag knocked out of the thief's hand.
constexpr Vec2 kBagFlight{-2, 4};
constexpr float kBagSpin = -500;

Vec3 Hand(Playerlv3& who, Bone bone) {
    return who.amin->BonePosition(bone);
}

// Copies the position only, not the rotation, and only for this frame, so a carried object needs
// the call in every frame it is held.
void Follow(GameObject* object, Playerlv3& who, Bone bone) {
    if (object) object->transform().SetPosition(Hand(who, bone));
}

void Animate(Playerlv3& who, bool on) {
    who.amin->SetEnabled(on);
}

}  // namespace

// Gate for Start, Update and Play: once it holds, they and the routines they start use these
// references without testing them again. The order matters, as the three characters are checked
// before their `amin` is read. A new reference that Update relies on belongs in this list.
bool Story15::HasCast() const {
    return Need(enamyTrom, "enamyTrom") && Need(enamyGirl, "enamyGirl") &&
           Need(enamyDuoi, "enamyDuoi") && enamyTrom->amin && enamyGirl->amin && enamyDuoi->amin &&
           Need(tui, "tui") && lv::Child(tui, 0) && Need(postGhe, "postGhe") &&
           Need(postRunCheck, "postRunCheck") && Need(postRunCheck1, "postRunCheck1") &&
           Need(postRunCheck3, "postRunCheck3") && Need(postRunCheck4, "postRunCheck4") &&
           Need(postRunCheck5, "postRunCheck5") && Need(postUpCheck6, "postUpCheck6") &&
           Need(postDownCheck7, "postDownCheck7") && Need(postLeoCheck8, "postLeoCheck8") &&
           Need(postDich, "postDich") && Need(sound, "sound") && Need(sound1, "sound1");
}

void Story15::Fields(FieldVisitor& v) {
    v.Field("enamyTrom", enamyTrom);
    v.Field("enamyGirl", enamyGirl);
    v.Field("enamyDuoi", enamyDuoi);
    v.Field("tui", tui);
    v.Field("postGhe", postGhe);
    v.Field("postRunCheck", postRunCheck);
    v.Field("postRunCheck1", postRunCheck1);
    v.Field("postRunCheck3", postRunCheck3);
    v.Field("postRunCheck4", postRunCheck4);
    v.Field("postRunCheck5", postRunCheck5);
    v.Field("postUpCheck6", postUpCheck6);
    v.Field("postDownCheck7", postDownCheck7);
    v.Field("postLeoCheck8", postLeoCheck8);
    v.Field("postDich", postDich);
    v.Field("sound", sound);
    v.Field("sound1", sound1);
    v.Field("check", check);
    v.Field("checkTrom", checkTrom);
    v.Field("nem", nem);
    v.Field("postTui_x", postTui_x);
    v.Field("postTui_y", postTui_y);
    v.Field("postTui_z", postTui_z);
}

void Story15::Awake() {
    instance = this;
}

void Story15::Start() {
    // Set before the cast is checked, so the time scale applies even if the level then does
    // nothing.
    engine().time().timeScale = kChaseTimeScale;
    if (!HasCast()) return;
    StartRoutine(DelayStart());
}

// DelayAni clears the value after kPulse whatever it is by then. Two moves of one character
// therefore need to lie more than 0.3 s apart, or the reset of the first cuts the second short.
void Story15::Pulse(const Ref<Playerlv3>& who, int move) {
    who->amin->SetInteger("15check", move);
    StartRoutine(DelayAni(who));
}

void Story15::FixPosition(Playerlv3& who) {
    Transform& model = lv::Model(who);
    Vec3 at = model.position();
    model.SetPosition({at.x, postRunCheck5->position().y, 0});
}

// Meant to be called once per frame while its step waits. The last move is clamped: at speed 100
// and a frame of 0.02 s the camera goes 2 units, so from 19 towards 20 it reaches 21, is put back
// to 20 and the result is true. Without a camera the result is true at once, so the chain is not
// held up.
bool Story15::Sweep(float speed, float x) {
    Camera* cam = Camera::main(engine());
    if (!cam) return true;
    Transform& t = cam->transform();
    t.Translate({speed * time().deltaTime, 0, 0});
    if (t.position().x < x) return false;
    Vec3 at = t.position();
    t.SetPosition({x, at.y, at.z});
    return true;
}

void Story15::Update() {
    if (!HasCast()) return;
    Playerlv3& thief = *enamyTrom;
    Playerlv3& girl = *enamyGirl;
    Playerlv3& chaser = *enamyDuoi;
    GameObject* bagBody = lv::Child(tui, 0);
    // The opening marks are offsets from the bench. With the bench at x 10, the girl sits down
    // below 10, the chaser stops above 8, the thief shows himself below 16 and takes the bag below
    // 11.
    const float bench = postGhe->position().x;

    // Who holds the bag and the stone this frame.
    if (check == 0) Follow(tui.get(), girl, Bone::RightHand);
    // While `nem` is 3 none of these lines applies: the bag is in the air and physics alone moves
    // its body. At `check` 1 to 3 the bag stays where DelayStart put it on the bench.
    if (check >= 4 && nem <= 2) Follow(tui.get(), thief, Bone::LeftHand);
    if (nem == 1) Follow(postDich.get(), chaser, Bone::LeftHand);
    if (nem == 4) Follow(tui.get(), chaser, Bone::LeftHand);
    if (nem == 5) Follow(tui.get(), girl, Bone::LeftHand);

    // The opening: the girl sits, the chaser stops, the thief sneaks up.
    if (check == 0 && lv::AnimX(&girl) < bench) {
        check = 1;
        StartRoutine(DelayStart());
    }
    if (check == 1 && lv::AnimX(&chaser) > bench - 2) {
        check = 2;
        StartRoutine(DelayStart());
    }
    if (check == 2 && lv::AnimX(&thief) < bench + 6) {
        check = 3;
        StartRoutine(DelayStart());
    }
    if (check == 3 && lv::AnimX(&thief) < bench + 1) {
        check = 4;
        StartRoutine(DelayStart());
    }

    // The chase, stretch by stretch.
    if (check == 5 && lv::AnimX(&girl) > postRunCheck->position().x) {
        check = 6;
        thief.amin->Play("chay15");
        chaser.amin->Play("chay15");
    }
    // The target is read anew each frame and moves with the thief, so the camera has to catch up
    // with him before the chain goes on.
    if (check == 6 && Sweep(60, lv::AnimX(&thief) + 7)) check = 7;
    // The tests ask whether a runner is past a mark, not whether he crosses it in this frame. One
    // who gets there before his step is due is picked up as soon as `check` arrives, so no step is
    // lost.
    if (check == 7 && lv::AnimX(&thief) > postRunCheck1->position().x) {
        check = 8;
        Pulse(enamyTrom, 1);
    }
    if (check == 8 && lv::AnimX(&chaser) > postRunCheck1->position().x) {
        check = 9;
        Pulse(enamyDuoi, 1);
    }
    if (check == 9 && lv::AnimX(&girl) > postRunCheck1->position().x) {
        check = 10;
        StartRoutine(GirlGivesUp());
    }
    // `check` stays at 10 until GirlGivesUp sets 11 after its 1 s wait, and only then does the
    // camera leave her.
    if (check == 11 && Sweep(100, postRunCheck3->position().x + 10)) check = 12;
    if (check == 12 && lv::AnimX(&thief) > postRunCheck3->position().x) {
        check = 13;
        Pulse(enamyTrom, 1);
    }
    if (check == 13 && lv::AnimX(&chaser) > postRunCheck3->position().x) {
        check = 14;
        Pulse(enamyDuoi, 1);
    }
    if (check == 14 && lv::AnimX(&thief) > postRunCheck4->position().x) {
        check = 15;
        Pulse(enamyTrom, 2);
    }
    if (check == 15 && lv::AnimX(&chaser) > postRunCheck4->position().x - 1) {
        check = 16;
        Pulse(enamyDuoi, 3);
        // No test matches 16, so the chain rests for 3 s until the routine sets 17 and the camera
        // can move on.
        StartRoutine(DelayWaiting(3, 17));
    }
    if (check == 17 && Sweep(100, postRunCheck5->position().x + 10)) {
        check = 18;
        lv::Model(chaser).Translate({-9, 0, 0});
        // Both runners are put on the height of the barrier mark before they reach it, which
        // removes any difference in y or z built up on the way.
        FixPosition(chaser);
        FixPosition(thief);
    }
    if (check == 18 && lv::AnimX(&thief) > postRunCheck5->position().x - 0.6f) {
        check = 19;
        Pulse(enamyTrom, 4);
    }
    if (check == 19 && lv::AnimX(&chaser) > postRunCheck5->position().x - 0.4f) {
        check = 20;
        Pulse(enamyDuoi, 4);
    }
    // The wall: "15check" 5 is held from its foot to its far side.
    if (check == 20 && lv::AnimX(&thief) > postUpCheck6->position().x) {
        check = 21;
        thief.Turning(0);
        thief.amin->SetInteger("15check", 5);
    }
    if (check == 21 && lv::AnimX(&chaser) > postUpCheck6->position().x) {
        check = 22;
        chaser.Turning(0);
        chaser.amin->SetInteger("15check", 5);
    }
    if (check == 22 && lv::AnimX(&thief) > postDownCheck7->position().x) {
        check = 23;
        thief.Turning(90);
        thief.amin->SetInteger("15check", 0);
        // From here the thief's leap has its own counter. He may reach the crates before or after
        // the chaser is over the wall, and `check` can wait for only one of the two.
        checkTrom = 1;
    }
    if (check == 23 && lv::AnimX(&chaser) > postDownCheck7->position().x) {
        check = 24;
        chaser.Turning(90);
        chaser.amin->SetInteger("15check", 0);
    }
    if (checkTrom == 1 && lv::AnimX(&thief) > postLeoCheck8->position().x) {
        checkTrom = 2;
        Pulse(enamyTrom, 6);
    }
    if (check == 24 && lv::AnimX(&chaser) > postLeoCheck8->position().x) {
        check = 25;
        Pulse(enamyDuoi, 6);
        StartRoutine(DelayWaiting(1.5f, 26));
    }
    if (check == 26 && Sweep(100, postDich->transform().position().x + 6)) {
        check = 27;
        lv::Model(thief).Translate({-10, 0, 0});
    }
    // The finish: the chaser picks up the stone and throws it.
    if (check == 27 && lv::AnimX(&chaser) > postDich->transform().position().x) {
        check = 28;
        nem = 1;
        Pulse(enamyDuoi, 7);
        // The time scale goes back to 1 before DelayNem starts, so the throw and all that follows
        // play at normal speed.
        engine().time().timeScale = 1;
        StartRoutine(DelayNem());
    }
    // The hit is a comparison of positions, not a collision. With the thief at x 30 it fires once
    // the stone is at 29.8 or beyond; a stone that jumps past him between two frames still counts.
    if (nem == 2 && lv::AnimX(&thief) - 0.2f <= postDich->transform().position().x) {
        nem = 3;
        // The body is about to leave its place inside the bag. Its local position is kept so that
        // the body can be put back when the chaser picks it up.
        Vec3 at = bagBody->transform().localPosition();
        postTui_x = at.x;
        postTui_y = at.y;
        postTui_z = at.z;
        if (auto* rb = postDich->GetComponent<Rigidbody2D>()) rb->SetVelocity(kStoneBounce);
        auto* rb = lv::GetOrAdd<Rigidbody2D>(*bagBody);
        rb->SetVelocity(kBagFlight);
        rb->SetAngularVelocity(kBagSpin);
        // The bag lands on the street instead of sinking through it.
        lv::EnableComponent<BoxCollider2D>(bagBody, true);
        lv::Trigger(&thief, "die");
        lv::PlayEffect(&SoundManager::hitFight);
        thief.Ondie();
    }
    // `nem` is not tested here: the step counts on the bag staying ahead of the chaser until it
    // has been knocked loose.
    if (check == 28 && lv::AnimX(&chaser) > bagBody->transform().position().x) {
        check = 29;
        nem = 4;
        chaser.Turning(-90);
        chaser.amin->SetInteger("15check", 8);
        Transform& girlModel = lv::Model(girl);
        Vec3 at = girlModel.position();
        // She is brought back 18 units to the left of the chaser, for example to 82 when he is at
        // 100, and runs up until she is within 2 units of him.
        girlModel.SetPosition({lv::AnimX(&chaser) - 18, at.y, at.z});
        lv::Blend(&girl, 1);
        girl.Run(true);
        lv::EnableComponent<BoxCollider2D>(bagBody, false);
        // The body has to go before the bag is carried again, or physics would go on moving it
        // away from the hand that `tui` follows. Collider, position and rotation are reset for the
        // same reason.
        if (auto* rb = bagBody->GetComponent<Rigidbody2D>()) engine().Destroy(rb);
        bagBody->transform().SetLocalPosition({postTui_x, postTui_y, postTui_z});
        bagBody->transform().SetLocalEulerAngles({0, 0, 0});
    }
    if (check == 29 && lv::AnimX(&girl) > lv::AnimX(&chaser) - 2) {
        check = 30;
        nem = 5;
        StartRoutine(End());
    }
}

void Story15::Play() {
    if (!HasCast()) return;
    StartRoutine(DelayPlay());
}

// Plays one branch per run, chosen by `check` as the run begins, so callers set `check` before
// they start it.
Routine Story15::DelayStart() {
    Playerlv3& thief = *enamyTrom;
    Playerlv3& girl = *enamyGirl;
    Playerlv3& chaser = *enamyDuoi;
    if (check == 0) {
        co_await Wait(0.1);
        lv::Blend(&girl, 0.125f);
        girl.OnWaking(false);
        chaser.OnWaking(true);
        lv::Show(&thief.amin->gameObject(), false);
        girl.IsGirl(true);
    } else if (check == 1) {
        girl.Turning(180);
        lv::Blend(&girl, 0.5f);
        lv::Trigger(&girl, "sitdown");
        tui->transform().SetPosition(kBagOnBench);
    } else if (check == 2) {
        chaser.Turning(180);
        lv::Trigger(&chaser, "idie");
        lv::Show(&thief.amin->gameObject(), true);
        thief.OnWaking(false);
        thief.CreateIcon();
    } else if (check == 3) {
        lv::Blend(&thief, 0.75f);
        lv::ShowIcon(&thief, "liec");
    } else if (check == 4) {
        thief.Turning(90);
        co_await Wait(1);
        chaser.CreateIcon();
        co_await Wait(0.1);
        lv::Blend(&chaser, 0.28f);
        thief.Run(true);
        lv::Blend(&thief, 0);
        chaser.Turning(90);
        lv::ShowIcon(&chaser, "het");
        co_await Wait(0.5);
        // The three are frozen in mid-move, the thief 1.6 s into this branch and the others at 2.1
        // s. They hold that pose through the choice until DelayPlay switches their animators on
        // again.
        Animate(thief, false);
        co_await Wait(0.5);
        Animate(chaser, false);
        Animate(girl, false);
        co_await Wait(1.5);
        lv::CompleteOpening();
        lv::Show(sound, false);
    }
}

Routine Story15::DelayPlay() {
    Playerlv3& thief = *enamyTrom;
    Playerlv3& girl = *enamyGirl;
    Playerlv3& chaser = *enamyDuoi;
    lv::Show(sound1, true);
    co_await Wait(1.5);
    lv::ShowIcon(&chaser, "0");
    lv::ShowIcon(&thief, "0");
    girl.CreateIcon();
    co_await Wait(0.05);
    lv::ShowIcon(&girl, "het");
    Animate(thief, true);
    Animate(girl, true);
    Animate(chaser, true);
    lv::Blend(&chaser, 0);
    chaser.Run(true);
    co_await Wait(1);
    lv::Blend(&girl, 1);
    // Her animator plays at 0.4 of its normal speed, so she falls behind the two men.
    girl.amin->speed = 0.4f;
    girl.Run(true);
    // Set last, about 2.5 s after Play, so that Update starts the chase only when all three are
    // running.
    check = 5;
}

// Takes the reference by value, so the routine holds its own copy across the wait, and tests it
// again before use.
Routine Story15::DelayAni(Ref<Playerlv3> who) {
    co_await Wait(kPulse);
    if (who && who->amin) who->amin->SetInteger("15check", 0);
}

Routine Story15::DelayWaiting(float seconds, int value) {
    co_await Wait(seconds);
    check = value;
}

Routine Story15::GirlGivesUp() {
    Playerlv3& girl = *enamyGirl;
    lv::Blend(&girl, 0.28f);
    lv::Trigger(&girl, "idie");
    lv::ShowIcon(&girl, "met");
    co_await Wait(1);
    check = 11;
}

Routine Story15::DelayNem() {
    co_await Wait(1);
    // From this moment Update stops placing the stone in the hand. The velocity is set in the same
    // step, so no frame pulls the stone back.
    nem = 2;
    auto* rb = lv::GetOrAdd<Rigidbody2D>(*postDich);
    rb->SetVelocity(kThrow);
    rb->SetAngularVelocity(kStoneSpin);
}

// `check` is 30 by now and matches no test, so this routine closes the level. `nem` stays 5 and
// the bag keeps following her left hand.
Routine Story15::End() {
    Playerlv3& girl = *enamyGirl;
    Playerlv3& chaser = *enamyDuoi;
    lv::Blend(&girl, 0);
    lv::Trigger(&girl, "idie");
    Animate(chaser, false);
    co_await Wait(1);
    lv::Trigger(&girl, "hello");
    lv::ShowIcon(&girl, "loveone");
    lv::ShowIcon(&chaser, "cuoi");
    co_await Wait(2);
    Animate(chaser, true);
    girl.OnWaking(false);
}

}  // namespace pelmora
