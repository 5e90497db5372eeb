// LevelHowToplay: the tutorial level's choreography.
//
// A character hangs on a rope beside a gunman. On Play the rope is cut, the counterweight ball
// grows heavier, and the gunman aims at the falling character and shoots him.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class GetGun;
class Playerlv3;

class LevelHowToplay : public Component {
  public:
    /// The tutorial level's script, set on its first frame.
    static Ref<LevelHowToplay> instance;

    Ref<GetGun> playerGun;      ///< the gunman's gun hand
    Ref<Playerlv3> playerRope;  ///< the character hanging on the rope
    Ref<GameObject> ball;       ///< the counterweight (a 2D rigid body)

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    /// The play phase: cut the rope, aim, fire.
    Routine Play();
};

}  // namespace pelmora
