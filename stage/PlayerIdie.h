// PlayerIdie: the target of troll level 1: runs, dodges, and dies by the variant's rules.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class PlayerIdie : public Component {
  public:
    /// The scene's target, set when it is created.
    static Ref<PlayerIdie> instance;

    Ref<Animator> amin;          ///< the target's animator
    bool moveOnScript2 = false;  ///< running to x = 0
    bool script4 = false;        ///< ran away in variant 4

    /// Run speed of variant 2, units/s.
    static constexpr float kRunSpeed = 6;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void OnScript2();
    void OnScript4();
    /// Makes the body collider a trigger: the body falls through the floor.
    void DelayToDie();

    /// Whether a bullet kills the target now: variant 1; variant 3 after the third shot; level
    /// 23 always.
    static bool BulletKills(int variant, int level, int shotsFired);
};

}  // namespace pelmora
