/*
 * Readies a ball for one of four variants and has the player push or kick it. For a push, KichBan
 * first gives the ball its mass and drag through BallBody. For the kick it adds no body;
 * OnKickBall, called directly or by message, does that later and launches the ball at focore.
 */
#include "levels/troll/ManagerTroll3.h"

#include "levels/LevelScript.h"
#include "play/ObjectShowInfor.h"

namespace pelmora {

Ref<ManagerTroll3> ManagerTroll3::instance;

void ManagerTroll3::Fields(FieldVisitor& v) {
    v.Field("player", player);
    v.Field("ball", ball);
    v.Field("boxOnScript3", boxOnScript3);
    v.Field("focore", focore);
    v.Field("txtWho", txtWho, kOptional);
}

void ManagerTroll3::Messages(MessageTable& t) {
    t.On("OnKickBall", [this] { OnKickBall(); });
    t.On("OffObject", [this] { OffObject(); });
}

void ManagerTroll3::Awake() {
    instance = this;
}

void ManagerTroll3::OnDestroy() {
    // The pointer is cleared only while it still names this object, so a successor whose Awake has
    // already run stays registered.
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll3::Start() {
    Invoke("DelayEffctDelay", 0.5f, [] {
        if (Uimanager* ui = lv::Ui()) ui->StartRoutine(ui->DelayEffctDelay());
    });
}

// Mass and drag are written on every call, so a body already present takes the new values: after
// variant 2 sets drag 2, OnKickBall brings it back to 0.
Rigidbody2D* ManagerTroll3::BallBody(float drag) {
    if (!ball) return nullptr;
    auto* body = lv::GetOrAdd<Rigidbody2D>(*ball);
    body->SetMass(kMass);
    body->SetLinearDrag(drag);
    return body;
}

void ManagerTroll3::KichBan(int kb) {
    if (ObjectShowInfor* info = ObjectShowInfor::instance.get())
        engine().Destroy(&info->gameObject());
    if (!Need(player, "player") || !Need(ball, "ball")) return;
    switch (kb) {
        case 1:
            BallBody(0);
            break;
        case 2:
            BallBody(2);
            break;
        case 3:
            BallBody(1);
            lv::Show(boxOnScript3, true);
            break;
        case 4:
            // No body yet: the ball stays put until the foot meets it.
            player->OnKick(ball.get());
            return;
        default:
            return;
    }
    player->OnPush(ball.get());
}

void ManagerTroll3::OnKickBall() {
    if (Rigidbody2D* body = BallBody(0)) body->SetVelocity(focore);
}

void ManagerTroll3::OffObject() {
    lv::Show(txtWho, false);
}

}  // namespace pelmora
