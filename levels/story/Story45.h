// Story45: level 45, a street fight that escalates into a war and ends with a tank.
//
// Opening: playerBlack kicks playerBlue down; playerBlue1 fells playerBlack with a counter-blow;
// playerBlack2 takes up the bat and playerBlue2 the axe and they trade swings; playerBlack1
// takes the gun, walks up to 12 units from playerBlue1 and shoots him and then playerBlue2
// (the shots `dan` and `dan1` fly across the field). The blue truck drives in with
// playerBlue3 at the wheel and its machine gun fells playerBlack2; a column of black soldiers
// (`quan`, each a QuanSo) marches into the fire and falls; the tank rolls in from the left.
// Play: the tank's machine gun rakes the truck, its first shell flies over, the barrel drops,
// and the second shell hits the truck: the truck is wrecked and playerBlue3 dies.
//
// The phase counter `check` chains the steps: per-frame rules set the next value and start
// DelayStart (the opening), whose run plays the phase it finds. Story60 plays the same war
// without the tank and ends it differently.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story45 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story45> instance;

    Ref<Playerlv3> playerBlack, playerBlack1, playerBlack2;            ///< the black side
    Ref<Playerlv3> playerBlue, playerBlue1, playerBlue2, playerBlue3;  ///< blue; 3 drives the truck
    std::vector<Ref<Playerlv3>> quan;  ///< the marching column (each given a QuanSo)
    std::string mt;                    ///< blue-team body material
    Ref<GameObject> bat, ax;           ///< picked up in the opening
    Ref<GameObject> gun;               ///< playerBlack1's gun; child 0 is its muzzle
    Ref<GameObject> gunXe;             ///< the truck's machine gun; child 0 is its muzzle
    Ref<GameObject> xe;                ///< the truck (a 2D body tagged "wall")
    Ref<GameObject> xeBox;             ///< the wrecked truck
    Ref<GameObject> bullet;            ///< bullet template
    Ref<GameObject> tank;       ///< child 0's child 0 the barrel group; child 1 its gun muzzle
    Ref<GameObject> dan, dan1;  ///< playerBlack1's two shots
    Ref<Transform> stopXe, stopQuan, stopTank;
    Ref<GameObject> quannn;  ///< the line the column falls past
    int check = 0;           ///< phase counter

    /// Speeds of the moving props, units per second.
    static constexpr float kShotSpeed = 25, kTruckSpeed = 10, kTankSpeed = 3, kShellSpeed = 50;
    /// How close playerBlack1 walks up to playerBlue1 before he shoots.
    static constexpr float kGunReach = 12;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    virtual void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The tank's play phase: machine gun, two shells.
    Routine DelayPlay();
    /// The truck's machine gun: `n` shots to the left. `wide` is the second burst variant.
    Routine DelayGun(int n, bool wide = false);
    /// The tank's machine gun: `n` shots to the right.
    Routine DelayGunTank(int n);

  protected:
    /// The cast and marks both levels need.
    bool HasCast() const;
    /// The truck has stopped at stopXe: level 45 fires and brings on the column and the tank.
    virtual Routine TruckStopped();
    /// Fires one bullet from `muzzle` with velocity `direction`.
    void Shoot(GameObject* muzzle, Vec2 direction);
    /// Shows the soldiers of `column` one by one, each a QuanSo falling past `line`.
    Routine MakeQuan(std::vector<Ref<Playerlv3>> column, Ref<Transform> line);
    /// Turns a gun to `degrees` about the depth axis.
    static void Aim(const Ref<GameObject>& gun, float degrees);

  private:
    GameObject* Barrel() const;
    GameObject* Shell(int index) const;
    Ref<GameObject> shells_[2];
};

}  // namespace pelmora
