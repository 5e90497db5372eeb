// PlayerShoot: the shooter of troll level 1: raises its gun and fires in the variant's rhythm.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class PlayerShoot : public Component {
  public:
    /// The scene's shooter, set when it is created.
    static Ref<PlayerShoot> instance;

    Ref<Transform> postBullet;  ///< muzzle
    Ref<GameObject> bullet;     ///< bullet template
    Ref<Animator> amin;         ///< the shooter's animator
    Ref<GameObject> gun;        ///< the gun being raised
    Ref<GameObject> gun3D;      ///< the gun in hand
    bool moveGun = false;       ///< raising the gun
    int checkCount = 0;         ///< shots fired in variant 3
    bool callScript4 = true;    ///< variant 4 has its second shot still to come
    bool isLife = true;         ///< not dead yet

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void OnShoot();
    void OnAnimationIdie();
    /// Waits 0.5 s, then lowers the aim and idles.
    Routine OnFall();
    /// Variant 3: four shots the target dodges; the fourth can kill.
    Routine ShootOnScript3();
    /// Variant 4: a shot, the target runs, a second shot.
    Routine ShootOnScript4();
    void OnDie();

  private:
    void FireBullet();
    void GunToHand();
};

}  // namespace pelmora
