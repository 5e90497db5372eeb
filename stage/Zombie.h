// Zombie: the walker of story level 51. While patrolling it turns about at its two bounds;
// otherwise it stops next to its victim, starts eating and tells the level script.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class Zombie : public Component {
  public:
    Ref<Transform> rightTaget;   ///< right patrol bound
    Ref<Transform> leftTaget;    ///< left patrol bound
    Ref<Transform> playerTaget;  ///< the victim
    Ref<Animator> amin;          ///< taken from the object's Playerlv3 on the first frame
    bool isIdiee = false;        ///< patrolling
    bool isStop = false;         ///< has stopped at the victim
    bool isRotate = false;       ///< turn to yaw 90 on stopping
    float dt = 0;                ///< approach distance, units; 1.5 from the first frame

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
};

}  // namespace pelmora
