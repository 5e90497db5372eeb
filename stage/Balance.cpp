/*
 * Turns the beam by `speed` each physics step and reverses it around 90 degrees. It is left alone
 * in variant 4 and while a duel is in its play phase.
 */
#include "stage/Balance.h"

#include <algorithm>
#include <cmath>

#include "stage/LevelKit.h"

namespace pelmora {

Ref<Balance> Balance::instance;

void Balance::Fields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("changeRotate", changeRotate);
    v.Field("post", post);
}

void Balance::Awake() {
    instance = this;
}

void Balance::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void Balance::Start() {
    post = transform().position();
}

float Balance::AngleFromRest(Quat q, float* absDot) {
    float dot = std::fabs(q.w);
    if (absDot) *absDot = dot;
    // The w of a unit quaternion is the cosine of half the angle, so 0.7071 gives 90 degrees; the
    // min keeps acos from returning NaN when rounding exceeds 1.
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

void Balance::FixedUpdate() {
    if (kit::Variant() == 4) return;
    if (auto* duel = FindLink<DuelPlayLink>(engine()); duel && duel->IsPlay()) return;
    float dot = 0;
    float a = AngleFromRest(transform().rotation(), &dot);
    if (dot > 0.999999f)
        changeRotate = true;
    else if (a > 91)
        changeRotate = false;
    else if (a < 89)
        changeRotate = true;
    transform().Rotate({0, 0, changeRotate ? speed : -speed});
}

}  // namespace pelmora
