/*
 * Opens the choice in Start without a delay, then has the pusher push the ball when a variant is
 * played. The two variants differ only in whether the kick check is hidden, which happens right
 * after the push is started.
 */
#include "levels/troll/ManagerTroll7.h"

#include "levels/LevelScript.h"

namespace pelmora {

Ref<ManagerTroll7> ManagerTroll7::instance;

void ManagerTroll7::Fields(FieldVisitor& v) {
    v.Field("playerMain", playerMain);
    v.Field("ball", ball);
    v.Field("focore", focore);
    v.Field("keckcheck", keckcheck);
}

void ManagerTroll7::Awake() {
    instance = this;
}

void ManagerTroll7::Start() {
    lv::CompleteOpening();
}

void ManagerTroll7::KichBan(int kb) {
    if (kb != 1 && kb != 2) return;
    lv::RemoveInfoPanel();
    Playerlv3* pusher = lv::Player(Need(playerMain, "playerMain"));
    if (!pusher || !Need(ball, "ball")) return;
    pusher->OnPush(ball.get());
    if (kb == 1) lv::Show(keckcheck, false);  // the kicker never kicks
}

}  // namespace pelmora
