// BackTaget: on a character: once its walk passes a point it loops back to the start.
#pragma once

#include <cmath>

#include "platform/animator.h"
#include "stage/Playerlv3.h"

namespace pelmora {

class BackTaget : public Component {
  public:
    Ref<Transform> postTaget;  ///< the point past which the walker loops back
    Ref<Transform> postBack;   ///< where it starts again
    Ref<Animator> amins;       ///< the walker's animator, taken on the first frame

    void Fields(FieldVisitor& v) override {
        v.Field("postTaget", postTaget);
        v.Field("postBack", postBack);
        v.Field("amins", amins);
    }
    void Start() override {
        if (auto* p = gameObject().GetComponent<Playerlv3>(); p && p->amin)
            amins = p->amin.get();
        else if (auto* a = gameObject().GetComponentInChildren<Animator>(true))
            amins = a;
    }
    void Update() override {
        if (!amins || !postTaget || !postBack) return;
        Transform& walker = amins->transform();
        float x = walker.position().x, goal = postTaget->position().x;
        bool forward = postBack->position().x <= goal;
        if (forward ? x < goal : x > goal) return;
        walker.SetPosition({postBack->position().x, walker.position().y, postBack->position().z});
    }
};

}  // namespace pelmora
