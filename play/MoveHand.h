// MoveHand: a pointer that bobs up and down around where it stood on its first frame.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class MoveHand : public Component {
  public:
    /// Bobbing speed, units per second.
    static constexpr float kSpeed = 1;

    float distin = 0.2f;  ///< half the bobbing height, world units
    float maxY = 0;       ///< turns down above this y
    float minY = 0;       ///< turns up below this y
    bool isMoveUp = false;

    void Fields(FieldVisitor& v) override {
        v.Field("distin", distin);
        v.Field("maxY", maxY);
        v.Field("minY", minY);
        v.Field("isMoveUp", isMoveUp);
    }
    void Start() override {
        isMoveUp = true;
        float y = transform().position().y;
        maxY = y + distin;
        minY = y - distin;
    }
    void Update() override {
        Vec3 p = transform().position();
        float step = kSpeed * time().deltaTime;
        if (isMoveUp) {
            p.y += step;
            if (p.y > maxY) isMoveUp = false;
        } else {
            p.y -= step;
            if (p.y < minY) isMoveUp = true;
        }
        transform().SetPosition(p);
    }
};

}  // namespace pelmora
