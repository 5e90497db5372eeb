// ManagerTroll2: troll level 2, the gun snatch.
//
// An armed enemy (Enamy, GetGun, EnamyIK) raises his gun at an unarmed character (Enamy,
// PlayerNogun). Play runs the drawn variant: the unarmed one leaps and knocks the gun out of
// his hand, or is shot, or ducks two shots and is felled by the gun thrown after them.
// Variant 3 (walking up and taking the gun) is never drawn in this level.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class ManagerTroll2 : public Component, public GunSnatchLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll2> instance;

    bool isPlay = false;  ///< kept for the scenes; nothing reads it
    int script = 0;       ///< the variant Play runs

    /// The unarmed character's capsule while ducking, and as it stands again.
    static constexpr Vec2 kDuckOffset{0, -0.4f}, kDuckSize{1, 1};
    static constexpr Vec2 kStandOffset{0, 0.28f}, kStandSize{1, 2.37f};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // GunSnatchLink: the gun hand and the unarmed character read the variant.
    int Script() const override { return script; }

    /// Play: stores the variant and runs it 0.25 s later.
    void StartGame(int vl);
    /// The steps of the stored variant.
    Routine Delay();
};

}  // namespace pelmora
