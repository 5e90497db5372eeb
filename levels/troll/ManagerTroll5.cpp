/*
 * Turns the variant number into settings on the ball before it is pushed. The settings overlap:
 * variant 4, for example, gets the drag, the isKickBall flag and the jump check, while variant 1
 * gets only a body. The RotayBall flags are set before OnPush, so they are in place when the push
 * begins.
 */
#include "levels/troll/ManagerTroll5.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/RotayBall.h"

namespace pelmora {

Ref<ManagerTroll5> ManagerTroll5::instance;

void ManagerTroll5::Fields(FieldVisitor& v) {
    v.Field("player", player);
    v.Field("ball", ball);
    v.Field("boxCheckJump", boxCheckJump);
}

void ManagerTroll5::Awake() {
    instance = this;
}

void ManagerTroll5::Start() {
    Invoke("OpenChoice", 0.5f, [] { lv::CompleteOpening(); });
}

void ManagerTroll5::KichBan(int kb) {
    if (kb < 1 || kb > 5) return;
    if (!Need(player, "player") || !Need(ball, "ball")) return;
    Rigidbody2D* body = lv::Body2D(ball);
    if (kb >= 2) body->SetLinearDrag(kDrag);
    auto* rotay = ball->GetComponent<RotayBall>();
    if ((kb == 3 || kb == 4) && rotay) rotay->isKickBall = true;
    if (kb == 4) lv::Show(boxCheckJump, true);
    if (kb == 5 && rotay) rotay->isKickBallDie = true;
    player->OnPush(ball.get());
}

}  // namespace pelmora
