// ManagerTroll8: troll level 8, the car and the gunman.
//
// A driver sits in a car (tagged "ball": it kills whoever it runs into); a gunman waits
// beside the road. The choice opens half a second in. On Play the car drives off and the
// gunman fires twice at it; what a bullet does to the car (slows it, knocks a wheel off,
// kills the driver) depends on the variant, and the car's run decides who dies first.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll8 : public Component, public CarTrollLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll8> instance;

    Ref<Playerlv3> playerMain;  ///< the driver
    Ref<Playerlv3> playerGun;   ///< the gunman; his object carries GetGun
    Ref<GameObject> car;        ///< the car: its body, wheels "well (1)" and "well (2)"
    int scrpt = 0;              ///< the variant being played

    /// The driver's seat in the car, local to the car.
    static constexpr Vec3 kSeat{0.39f, 0.27f, -0.06f};
    /// The car's run in variants 1 to 4 and in variant 5, units/s.
    static constexpr Vec2 kDriveRight{7, 0}, kDriveLeft{-10, 0};
    /// Seconds from the start of the run to the gunman's first shot.
    static constexpr float kAim = 1;
    /// Seconds from the first frame to the choice.
    static constexpr float kOpening = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    /// Plays variant `kb` (1 to 5).
    void KichBan(int kb);
    /// The driver dies where he sits and falls out of the car.
    void EnamyCarDie() override;
    int Scrpt() const override { return scrpt; }

  private:
    /// Sets the car and its wheels moving at `velocity`.
    void Drive(Vec2 velocity);
    Routine Shots();
};

}  // namespace pelmora
