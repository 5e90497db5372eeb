// QuanDanhNhau: a bare-handed crowd fighter of the brawl levels.
//
// It sits on a crowd character (with a Playerlv3) that a level script has set running towards
// the fight. Once its walk passes `taget` (give or take a margin drawn every frame, so a crowd
// does not stop in a line) it strikes with one of five moves drawn from the scene's seeded
// random source and then falls by its own hand: a 3D ragdoll flung at a random velocity, the
// object gone 3 s later. Its death runs the normal death hook, so a crowd soldier becomes the
// level's registered death only when the scene gives it a choice marker.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class QuanDanhNhau : public Component {
  public:
    Ref<Transform> taget;  ///< where the fight is
    Ref<Animator> ami;     ///< the character's animator, taken on the first frame
    bool call = true;      ///< still running towards the fight
    bool isBlack = false;  ///< comes from the left (runs right)
    int check = 0;         ///< drawn 0 or 1 when the fighter reaches the fight

    /// Margin around `taget`.x where the fighter stops, units (drawn every frame).
    static constexpr float kReach = 2;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void Update() override;

    /// The strike, then the fall (started when the fighter reaches the fight).
    Routine Acttack();
    /// A fall without a strike, for scene events: 0.3 s later the fighter drops dead.
    Routine OnDie();
};

}  // namespace pelmora
