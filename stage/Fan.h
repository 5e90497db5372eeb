// Fan: a fan with a switch: while on it spins and its wind area pushes bodies.
//
// The fan object carries a 2D area effector over its 2D box collider (the wind area, a
// trigger); the force points along +x when the fan's x scale is positive, else along -x.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class SpriteRenderer;

class Fan : public Component {
  public:
    Ref<Transform> fanRotay;    ///< the blades
    Ref<GameObject> windEffct;  ///< wind effect, shown while on
    Ref<SpriteRenderer> sp;     ///< the switch: red while on, green while off
    float speed = 720;          ///< blade spin, degrees/s
    bool isplay = false;        ///< on

    /// Wind force, newtons.
    static constexpr float kWindForce = 50;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    /// Switches the fan on or off.
    void SetFan(bool on);
};

}  // namespace pelmora
