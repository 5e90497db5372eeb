// RopeAx: a swinging axe on a rope; it kills the first character it touches.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class LineRenderer;

class RopeAx : public Component {
  public:
    Ref<LineRenderer> linerd;  ///< the rope
    Ref<Transform> start;      ///< rope end at the pivot
    Ref<Transform> end;        ///< rope end at the axe
    bool call = true;          ///< may still kill

    void Fields(FieldVisitor& v) override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
