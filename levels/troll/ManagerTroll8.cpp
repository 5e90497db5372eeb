/*
 * Seats a driver in a car, then sets the car moving and has a gunman shoot at it. KichBan records
 * the variant for Scrpt(), starts the car through Drive and, for variants 1 to 4, leaves Shots
 * running to fire after a pause. EnamyCarDie, reached by a direct call or by message, takes the
 * driver out of the car.
 */
#include "levels/troll/ManagerTroll8.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/GetGun.h"
#include "stage/Playerlv3.h"
#include "state/PelmoraData.h"

namespace pelmora {

Ref<ManagerTroll8> ManagerTroll8::instance;

void ManagerTroll8::Fields(FieldVisitor& v) {
    v.Field("playerMain", playerMain);
    v.Field("playerGun", playerGun);
    v.Field("car", car);
    v.Field("scrpt", scrpt);
}

void ManagerTroll8::Messages(MessageTable& t) {
    t.On("EnamyCarDie", [this] { EnamyCarDie(); });
}

void ManagerTroll8::Awake() {
    instance = this;
}

void ManagerTroll8::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void ManagerTroll8::Start() {
    if (playerMain && car) {
        Playerlv3& driver = *playerMain;
        lv::Seat(driver, &car->transform(), kSeat);
        if (auto* body = driver.gameObject().GetComponent<Rigidbody2D>())
            body->SetConstraints(kFreezeAll);
        // The scene opened on its own, and story level 24, seat him facing the other way.
        const int level = lv::LevelNumber();
        // The condition covers both tests: 90 without PelmoraData or on level 24, and -90
        // otherwise.
        driver.Turning(!PelmoraData::instance || level == 24 ? 90 : -90);
        if (level == 32)
            if (GameObject* model = lv::Child(&driver.gameObject(), 0))
                model->transform().SetEulerAngles({0, -90, 0});
        lv::Trigger(playerMain, "driving");
    }
    Invoke("OnOnCompleteStartStory", kOpening, [] { lv::CompleteOpening(); });
}

void ManagerTroll8::KichBan(int kb) {
    scrpt = kb;
    if (kb >= 1 && kb <= 4) {
        Drive(kDriveRight);
        StartRoutine(Shots());
    } else if (kb == 5) {
        Drive(kDriveLeft);
    }
    lv::ShowChild(car, 4, true);
}

// The wheels have bodies of their own, so they get the car's velocity too; left at rest, they
// would start out of step with it.
void ManagerTroll8::Drive(Vec2 velocity) {
    if (!car) return;
    if (auto* body = car->GetComponent<Rigidbody2D>()) body->SetVelocity(velocity);
    for (const char* name : {"well (1)", "well (2)"})
        if (Transform* wheel = car->transform().Find(name))
            if (auto* body = wheel->gameObject().GetComponent<Rigidbody2D>())
                body->SetVelocity(velocity);
}

Routine ManagerTroll8::Shots() {
    co_await Wait(kAim);
    GetGun* gun = playerGun ? playerGun->gameObject().GetComponent<GetGun>() : nullptr;
    if (!gun || !car) co_return;
    // The position is read after the wait, so both calls aim where the car is at that moment. At 7
    // units/s, an unhindered car has gone about 7 units by then.
    Vec3 at = car->transform().position();
    gun->DirectionGun(at.x, at.y, at.z);
    gun->OnshootDirection(at.x, at.y, at.z, 2);
}

void ManagerTroll8::EnamyCarDie() {
    if (!playerMain) return;
    playerMain->Ondie();
    // He is detached from the car so that he no longer moves with it.
    playerMain->transform().SetParent(nullptr);
    playerMain->OnDieFocore2D(0, 0);
}

}  // namespace pelmora
