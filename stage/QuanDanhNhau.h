// QuanDanhNhau: a bare-handed crowd fighter of the brawl levels.
//
// A CrowdFighter that stops within kReach of `taget`, strikes with one of five moves drawn
// from the scene's seeded random source and then falls by its own hand: a 3D ragdoll flung at
// a random velocity, the object gone 3 s later.
#pragma once

#include "stage/CrowdFighter.h"

namespace pelmora {

class QuanDanhNhau : public CrowdFighter {
  public:
    /// Margin around `taget`.x where the fighter stops, units (drawn every frame).
    static constexpr float kReach = 2;

    QuanDanhNhau() : CrowdFighter(kReach, 2.5f) {}

    /// The strike, then the fall (started when the fighter reaches the fight).
    Routine Acttack() override;
};

}  // namespace pelmora
