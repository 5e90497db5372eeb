/*
 * Stages a push whose outcome depends on the masses of two balls. Start poses the scene for the
 * variant number, then opens the choice after half a second. KichBan sets the masses and ends in a
 * push; variant 3 also swaps in a bouncy material and leaves ShoveBall running, which waits for
 * the ball to cross the middle and shoves it once.
 */
#include "levels/troll/ManagerTroll4.h"

#include <memory>

#include "levels/LevelScript.h"
#include "platform/animator.h"
#include "platform/physics2d.h"

namespace pelmora {

Ref<ManagerTroll4> ManagerTroll4::instance;

void ManagerTroll4::Fields(FieldVisitor& v) {
    v.Field("player", player);
    v.Field("ball", ball);
    v.Field("ball2", ball2);
    v.Field("mt2D", mt2D);
    v.Field("boxChanBapbenh", boxChanBapbenh);
    v.Field("boxFireBall", boxFireBall);
    v.Field("aminsit", aminsit);
}

void ManagerTroll4::Awake() {
    instance = this;
}

void ManagerTroll4::Start() {
    // The first-frame set-up follows the scene's variant number, which story level 27 keeps
    // at 4 while it plays variant 1.
    int variant = lv::Variant();
    if (GameObject* mark = lv::Child(ball, 0)) {
        if (variant == 2) mark->transform().Rotate({0, 0, 40});
        if (variant >= 3 && variant <= 5) mark->transform().Rotate({0, 0, 35});
    }
    // The animator's parent is switched off, so everything under that parent disappears with the
    // seated figure.
    if ((variant == 4 || variant == 5) && aminsit)
        if (Transform* seated = aminsit->transform().parent())
            seated->gameObject().SetActive(false);
    Invoke("OpenChoice", 0.5f, [] { lv::CompleteOpening(); });
}

void ManagerTroll4::KichBan(int kb) {
    if (kb < 1 || kb > 6) return;
    lv::RemoveInfoPanel();
    if (!Need(player, "player") || !Need(ball, "ball") || !Need(ball2, "ball2")) return;
    Rigidbody2D* body = lv::Body2D(ball);
    Rigidbody2D* second = lv::Body2D(ball2);
    switch (kb) {
        case 1:
        case 6:
            body->SetMass(kHeavy);
            break;
        case 2:
            body->SetMass(kHeavy);
            second->SetMass(kLight);
            break;
        case 3: {
            body->SetMass(kLight);
            second->SetMass(kAnchor);
            if (auto* circle = ball->GetComponent<CircleCollider2D>()) {
                // A copy, so the named material stays as the other scenes know it.
                auto bouncy = std::make_shared<PhysicsMaterial2D>();
                // If the named material isn't found, the copy keeps its default values and still
                // gets the 0.7 bounce below.
                if (Physics2DWorld* world = Physics2D(engine()))
                    if (auto named = world->Material(mt2D)) *bouncy = *named;
                bouncy->bounciness = kBounce;
                circle->SetSharedMaterial(bouncy);
            }
            lv::Show(boxChanBapbenh, false);
            lv::SetSpeed(player, 2);
            player->OnPush(ball.get());
            StartRoutine(ShoveBall());
            // This branch has already called OnPush, so it returns here to avoid the shared push
            // after the switch.
            return;
        }
        case 4:
        case 5:
            body->SetMass(kHeavy);
            second->SetMass(2);
            lv::Show(boxFireBall, true);
            break;
    }
    player->OnPush(ball.get());
}

Routine ManagerTroll4::ShoveBall() {
    // The routine holds its own reference to the ball across the wait. A ball that is gone also
    // ends the wait, which is why it is tested again before the force is applied.
    Ref<GameObject> rolling = ball;
    auto pastMiddle = [rolling] { return !rolling || rolling->transform().position().x < 0; };
    co_await WaitUntil(pastMiddle);
    if (!rolling) co_return;
    if (auto* body = rolling->GetComponent<Rigidbody2D>()) body->AddForce(kShove);
    log().Info("Dẩy");
}

}  // namespace pelmora
