/*
 * Cuts a rope to drop a ball, at once or after a bystander's run, and lets a wedge follow that
 * bystander's hand. KichBan stores the variant in script and starts the matching action. In
 * variants 4 and 5 two things then run side by side: RunThenCut waits and cuts the rope, while
 * Update watches for the runner to reach his post and moves the wedge through step and distinct.
 * Neither waits for the other.
 */
#include "levels/troll/ManagerTroll6.h"

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/physics2d.h"
#include "stage/Rope.h"

namespace pelmora {

Ref<ManagerTroll6> ManagerTroll6::instance;

void ManagerTroll6::Fields(FieldVisitor& v) {
    v.Field("player", player);
    v.Field("playerRight", playerRight);
    v.Field("playerLeft", playerLeft);
    v.Field("ball", ball);
    v.Field("postDrag", postDrag);
    v.Field("postDragLeft", postDragLeft);
    v.Field("postHandDrag", postHandDrag);
    v.Field("postHandDragLeft", postHandDragLeft);
    v.Field("chop", chop);
    v.Field("script", script);
    v.Field("step", step);
    v.Field("distinct", distinct);
}

void ManagerTroll6::Awake() {
    instance = this;
}

void ManagerTroll6::Start() {
    if (Animator* a = lv::Anim(player)) {
        a->SetEnabled(true);
        a->SetBool("drag", true);  // hanging
    }
    Invoke("OpenChoice", 0.5f, [] { lv::CompleteOpening(); });
}

void ManagerTroll6::Update() {
    if (!chop) return;
    Transform& wedge = chop->transform();
    if (script == 4 && postDrag && postHandDrag &&
        lv::AnimX(playerRight) <= postDrag->position().x) {
        // Clearing script makes this branch run once; otherwise each later frame would trigger the
        // drag again and measure distinct afresh.
        script = 0;
        lv::Trigger(playerRight, "dragbject");
        // The gap is measured now, but the wedge starts to follow 0.1 s later, when step is set.
        distinct = postHandDrag->position().x - wedge.position().x;
        Invoke("DragRight", 0.1f, [this] { step = 1; });
    }
    if (script == 5 && playerLeft && postDragLeft && postHandDragLeft &&
        lv::AnimX(playerLeft) >= postDragLeft->position().x) {
        script = 0;
        lv::Trigger(playerLeft, "dragbject");
        distinct = wedge.position().x - postHandDragLeft->position().x;
        Invoke("DragLeft", 0.1f, [this] { step = 2; });
    }
    Vec3 p = wedge.position();
    if (step == 1 && postHandDrag) {
        // With the hand at 3 and the wedge at 1, distinct is 2; once the hand is at 2.5 the wedge
        // goes to 0.4.
        p.x = postHandDrag->position().x - distinct - 0.1f;
        wedge.SetPosition(p);
    } else if (step == 2 && postHandDragLeft) {
        // The mirrored case: with the hand at -3 and the wedge at 0, distinct is 3, and a hand at
        // -2 puts the wedge at 0.3.
        p.x = postHandDragLeft->position().x + distinct - 0.7f;
        wedge.SetPosition(p);
    }
}

void ManagerTroll6::CutRope(bool clearDrag) {
    if (Rope* rope = Rope::instance.get()) rope->OnRope();
    if (clearDrag)
        if (Animator* a = lv::Anim(player)) a->SetBool("drag", false);
}

void ManagerTroll6::KichBan(int kb) {
    if (!Need(player, "player") || !Need(ball, "ball")) return;
    lv::PlayEffect(&SoundManager::whell);
    script = kb;
    Rigidbody2D* body = lv::Body2D(ball);
    switch (kb) {
        case 1:
        case 2:
            CutRope(true);
            body->SetMass(20);
            body->SetLinearDrag(0);
            body->SetAngularDrag(0);
            if (kb == 2) body->AddForce({-300, 0});
            break;
        case 3:
            // Here the "drag" flag stays set, and the "fall" trigger drives the man's animation
            // instead.
            CutRope(false);
            lv::Trigger(player, "fall");
            body->SetMass(20);
            body->SetLinearDrag(0.5f);
            body->SetAngularDrag(0.2f);
            if (auto* own = player->gameObject().GetComponent<Rigidbody2D>()) {
                // Freezing only the rotation leaves his position free, so the velocity set next
                // can carry him.
                own->SetConstraints(kFreezeRotation);
                own->SetVelocity({3, 0});
            }
            break;
        case 4: {
            Routine run = RunThenCut(playerRight, 90, 0.5f, 2);
            StartRoutine(std::move(run));
            break;
        }
        case 5: {
            Routine run = RunThenCut(playerLeft, -90, 0.5f, 5);
            StartRoutine(std::move(run));
            break;
        }
    }
}

// The ball's settings are applied before the run, while the rope is still uncut. The cut comes
// after a fixed 0.8 s, whether or not the runner has reached the wedge by then.
Routine ManagerTroll6::RunThenCut(Ref<GameObject> runner, float turn, float drag, float mass) {
    if (Rigidbody2D* body = lv::Body2D(ball)) {
        body->SetLinearDrag(drag);
        body->SetMass(mass);
        body->SetAngularDrag(0.2f);
    }
    lv::TurnBy(runner, turn);
    lv::Trigger(runner, "run");
    co_await Wait(kRunBeforeCut);
    CutRope(true);
}

}  // namespace pelmora
