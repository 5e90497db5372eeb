// ScaleObjectWhenshow: pops its object in: from scale 0, x and y grow by 10 per second until x
// reaches 1, then the scale it had is restored and the component removes itself.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class ScaleObjectWhenshow : public Component {
  public:
    static constexpr float kGrowthPerSecond = 10;

    void Start() override {
        remembered_ = transform().localScale();
        transform().SetLocalScale({0, 0, 0});
    }
    void Update() override {
        if (isDestroyed()) return;
        Vec3 s = transform().localScale();
        float grow = kGrowthPerSecond * time().deltaTime;
        s = {s.x + grow, s.y + grow, 1};
        if (s.x >= 1) {
            transform().SetLocalScale(remembered_);
            engine().Destroy(this);
            return;
        }
        transform().SetLocalScale(s);
    }

  private:
    Vec3 remembered_ = Vec3::One();
};

}  // namespace pelmora
