// Bullet: a shot in flight and what it does to what it touches.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Rigidbody2D;

class Bullet : public Component {
  public:
    float speed = 20;        ///< flight speed along +x when isLine, units/s
    Ref<Rigidbody2D> rigi;   ///< its body, taken on the first frame
    bool isLine = true;      ///< flies straight along +x; else along `direction`
    Vec3 direction;          ///< velocity when not isLine (x and y used), units/s
    Ref<GameObject> bullet;  ///< impact effect template

    /// Seconds a bullet flies before it is removed.
    static constexpr float kLifetime = 3;
    /// Seconds an impact effect stays.
    static constexpr float kImpactLifetime = 1;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Sends the bullet back the way it came (a straight shot flies along -x from now on).
    void Reflect();

  private:
    void SpawnImpact();
    void Impact();
    void HitBall(GameObject& ball);
    bool impacted_ = false;
};

}  // namespace pelmora
