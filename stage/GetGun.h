// GetGun: the armed enemy's gun hand: raises, aims and fires the gun, throws it away.
//
// It sits on the enemy's object beside Enamy and drives that enemy's animator.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class GetGun : public Component {
  public:
    /// The scene's gun hand, set when it is created.
    static Ref<GetGun> instance;

    bool moveGun = false;       ///< raising the gun
    Ref<Transform> tagetCheck;  ///< the gun rises to 0.2 below this point
    Ref<GameObject> gun;        ///< the gun being raised
    Ref<GameObject> gunMain;    ///< the gun in hand
    float speed = 1;            ///< raising speed, units/s
    Ref<GameObject> gun2D;      ///< thrown-gun template
    Ref<Transform> postBullet;  ///< muzzle
    Ref<GameObject> bullet;     ///< bullet template
    Vec3 tagets;                ///< last aim point
    int again = 0;              ///< kept for scenes; nothing reads it

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnAnimationIdie();
    /// Fires one bullet as its template flies.
    void OnShoot();
    /// Aims at (x, y) and fires; fires `Replay` times in all, about 1.9 s apart.
    void OnshootDirection(float x, float y, float z, int Replay);
    /// Turns `gun` to look at the point.
    void DirectionGun(float x, float y, float z);
    void OnThrow();
    /// Throws the gun in hand away at (-5, 5) units/s.
    void OnThrowGun();
    /// Walks off and celebrates 4 s later.
    void OnWalking();
    void OnVictory();

    /// The enemy's animator (from the Enamy on this object).
    Animator* animator() const;

  private:
    Routine Recoil(float x, int replay);
};

}  // namespace pelmora
