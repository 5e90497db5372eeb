// QuanDanhNhauCamGay: a crowd fighter with a bat.
//
// Like QuanDanhNhau it runs until its walk passes `taget` (margin 1.5, drawn every frame), then
// kicks with its bat raised and falls by its own hand: the bat's head flies off with a random
// spin and is gone 2.5 s later, the fighter's 3D ragdoll is flung at a random velocity and the
// object is gone 3 s later. Random draws come from the scene's seeded source.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class QuanDanhNhauCamGay : public Component {
  public:
    Ref<GameObject>
        bat;  ///< the bat, put in the right hand on the first frame; child 0 is its head
    Ref<Transform> taget;  ///< where the fight is
    Ref<Animator> ami;     ///< the character's animator, taken on the first frame
    bool call = true;      ///< still running towards the fight
    bool isBlack = false;  ///< comes from the left (runs right)
    int check = 0;         ///< drawn 0 or 1 when the fighter reaches the fight

    /// Margin around `taget`.x where the fighter stops, units (drawn every frame).
    static constexpr float kReach = 1.5f;
    /// Spin of the flying bat head, degrees per second on each axis.
    static constexpr float kHeadSpin = 100;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void Update() override;

    /// The kick, then the fall (started when the fighter reaches the fight).
    Routine Acttack();
    /// A fall without a strike, for scene events: 0.3 s later the fighter drops dead.
    Routine OnDie();
    /// Kept for scene events; does nothing.
    void Add() {}
};

}  // namespace pelmora
