#include "levels/troll/ManagerTroll1.h"

#include "levels/LevelScript.h"
#include "stage/Balance.h"
#include "stage/PlayerIdie.h"
#include "stage/PlayerShoot.h"

namespace pelmora {

Ref<ManagerTroll1> ManagerTroll1::instance;
bool ManagerTroll1::isPlay = false;
int ManagerTroll1::countScript = 5;

void ManagerTroll1::Fields(FieldVisitor& v) {
    v.Field("playerShoot", playerShoot);
    v.Field("cript", cript);
    v.Field("howplayOb", howplayOb, kOptional);
}

void ManagerTroll1::Messages(MessageTable& t) {
    t.On("OnHowToPlay", [this](const MessageTable::Arg& a) { OnHowToPlay(a.i != 0); });
}

void ManagerTroll1::Awake() {
    instance = this;
}

void ManagerTroll1::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll1::Start() {
    StartRoutine(DelayStart());
}

Routine ManagerTroll1::DelayStart() {
    co_await Wait(0.5f);
    if (Uimanager* ui = lv::Ui()) ui->StartRoutine(ui->DelayEffctDelay());
}

void ManagerTroll1::OnHowToPlay(bool show) {
    lv::Show(howplayOb, show);
}

void ManagerTroll1::StartGame(int scr) {
    if (!Need(playerShoot, "playerShoot")) return;
    playerShoot->moveGun = true;
    StartRoutine(Script(scr));
}

void ManagerTroll1::DropBeam() {
    if (Balance* beam = Balance::instance.get()) lv::GetOrAdd<Rigidbody2D>(beam->gameObject());
}

Routine ManagerTroll1::Script(int scr) {
    switch (scr) {
        case 1:
            // One shot; the beam drops as it is fired.
            co_await Wait(2);
            if (playerShoot) playerShoot->OnShoot();
            DropBeam();
            isPlay = true;
            break;
        case 2:
            // No shot: the beam drops at once, and the target runs to the middle.
            co_await Wait(0.1f);
            isPlay = true;
            DropBeam();
            if (playerShoot) {
                lv::Fire(playerShoot->amin.get(), "idie");
                playerShoot->StartRoutine(playerShoot->OnFall());
            }
            if (PlayerIdie* target = PlayerIdie::instance.get()) target->OnScript2();
            break;
        case 3:
            // Four dodged shots; the fourth drops the beam (PlayerShoot).
            co_await Wait(2);
            if (playerShoot) playerShoot->StartRoutine(playerShoot->ShootOnScript3());
            break;
        case 4:
            // Two shots 2.2 s apart; the target runs after the first.
            co_await Wait(1);
            if (playerShoot) playerShoot->StartRoutine(playerShoot->ShootOnScript4());
            break;
        default:
            // Nothing happens.
            break;
    }
}

}  // namespace pelmora
