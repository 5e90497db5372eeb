// QuanDanhNhauCamGay: a crowd fighter with a bat.
//
// A CrowdFighter that stops within kReach of `taget`, then kicks with its bat raised and falls
// by its own hand: the bat's head flies off with a random spin and is gone 2.5 s later, the
// fighter's 3D ragdoll is flung at a random velocity and the object is gone 3 s later. Random
// draws come from the scene's seeded source.
#pragma once

#include "stage/CrowdFighter.h"

namespace pelmora {

class QuanDanhNhauCamGay : public CrowdFighter {
  public:
    Ref<GameObject>
        bat;  ///< the bat, put in the right hand on the first frame; child 0 is its head

    /// Margin around `taget`.x where the fighter stops, units (drawn every frame).
    static constexpr float kReach = 1.5f;
    /// Spin of the flying bat head, degrees per second on each axis.
    static constexpr float kHeadSpin = 100;

    QuanDanhNhauCamGay() : CrowdFighter(kReach, 3) {}

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;

    /// The kick, then the fall (started when the fighter reaches the fight).
    Routine Acttack() override;
    /// Kept for scene events; does nothing.
    void Add() {}

  private:
    /// The bat breaks: its head spins away on its own body.
    void BreakBat();
};

}  // namespace pelmora
