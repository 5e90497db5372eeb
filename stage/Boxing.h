// Boxing: a boxing glove on a spring: kills the first character it punches and launches
// loose bodies for a second.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Boxing : public Component {
  public:
    Ref<Transform> chot;  ///< the punch points from `chan` towards this
    Ref<Transform> chan;
    Vec2 force;        ///< punch direction, computed on the first frame
    bool DAY = true;   ///< may still launch bodies
    int sound = 0;     ///< 1 once its sound is scheduled
    bool call = true;  ///< may still kill

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
