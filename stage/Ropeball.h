// Ropeball: a ball hanging on a rope; the first touch drops it.
#pragma once

#include "platform/physics2d.h"
#include "stage/LineBetween.h"

namespace pelmora {

class Ropeball : public Component {
  public:
    Ref<Transform> postSt, postEn;  ///< rope ends
    Ref<LineRenderer> line;
    int count = 0;  ///< touches so far

    void Fields(FieldVisitor& v) override {
        v.Field("postSt", postSt);
        v.Field("postEn", postEn);
        v.Field("line", line);
        v.Field("count", count);
    }
    void Update() override { DrawLineBetween(line.get(), postSt.get(), postEn.get()); }
    void OnTriggerEnter2D(Collider2D&) override {
        if (count++ > 0) return;
        if (Transform* ball = transform().GetChild(0)) ball->SetParent(nullptr);
        if (auto* joint = gameObject().GetComponent<DistanceJoint2D>()) joint->SetEnabled(false);
    }
};

}  // namespace pelmora
