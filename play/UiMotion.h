// UiMotion: small moves of a UI object that animator events ask for by message, so a
// controller asset can make a panel or an icon move without a skeleton of its own.
//
//   "PopIn"  grows the object from 0.6 to 1.1 of its size and settles it at 1 (0.25 s);
//   "Shake"  shakes it left and right around where it stands (0.4 s);
//   "Flip"   squashes it to nothing on y and back (0.3 s), the turn of an hourglass.
// Every move runs in game time and ends with the object's own scale and position.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class UiMotion : public Component {
  public:
    void Messages(MessageTable& t) override {
        t.On("PopIn", [this] { Begin(PopIn()); });
        t.On("Shake", [this] { Begin(Shake()); });
        t.On("Flip", [this] { Begin(Flip()); });
    }
    void Awake() override {
        restScale_ = transform().localScale();
        restPosition_ = transform().localPosition();
    }

  private:
    void Begin(Routine r) {
        StopAllRoutines();
        transform().SetLocalScale(restScale_);
        transform().SetLocalPosition(restPosition_);
        StartRoutine(std::move(r));
    }
    Routine PopIn() {
        constexpr int kSteps = 15;
        for (int i = 1; i <= kSteps; ++i) {
            float t = float(i) / kSteps;
            // Up to 1.1 over the first two thirds, back down to 1 over the last third.
            float s = t < 2.0f / 3 ? 0.6f + 0.5f * (t * 1.5f) : 1.1f - 0.1f * ((t - 2.0f / 3) * 3);
            transform().SetLocalScale(restScale_ * s);
            co_await Wait(0.25 / kSteps);
        }
        transform().SetLocalScale(restScale_);
    }
    Routine Shake() {
        static constexpr float kOffsets[] = {-24, 24, -18, 18, -10, 10, -4, 0};
        for (float dx : kOffsets) {
            transform().SetLocalPosition(restPosition_ + Vec3{dx, 0, 0});
            co_await Wait(0.05);
        }
        transform().SetLocalPosition(restPosition_);
    }
    Routine Flip() {
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i) {
            float t = float(i) / kSteps;
            float y = t < 0.5f ? 1 - 2 * t : 2 * t - 1;
            transform().SetLocalScale({restScale_.x, restScale_.y * y, restScale_.z});
            co_await Wait(0.03);
        }
        transform().SetLocalScale(restScale_);
    }

    Vec3 restScale_{1, 1, 1};
    Vec3 restPosition_{};
};

}  // namespace pelmora
