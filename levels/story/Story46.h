// Story46: level 46, two armies brawl with bats.
//
// The ArmyBrawl opening with bats: the first pair (black0, blue0) carry bats and close in to a
// bat's reach (1.5) before they leap; each soldier is a QuanDanhNhauCamGay with its own copy
// of the bat batQuan, and black comes on with batQuan in hand. Play: blue charges and leaps,
// black kicks and blue falls; black walks off.
#pragma once

#include "levels/story/ArmyBrawl.h"

namespace pelmora {

class Story46 : public ArmyBrawl {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story46> instance;

    Ref<GameObject> bat, batblue;  ///< the first pair's bats
    Ref<GameObject> batQuan;       ///< the bat black holds; each soldier gets a copy

    Story46() : ArmyBrawl(1.5f) {}

    void Fields(FieldVisitor& v) override;
    void Start() override;

    /// The play phase: blue's charge, black's kick.
    Routine DelayPlay() override;

  protected:
    bool HasCast() const override;
    void Arm() override;
    CrowdFighter& Enlist(Playerlv3& soldier) override;
};

}  // namespace pelmora
