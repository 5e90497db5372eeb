/*
 * Steps toward the target each frame, landing exactly on it when the remaining distance fits
 * within one step.
 */
#include "play/Dieth.h"

#include <cmath>

namespace pelmora {

void Dieth::Update() {
    if (!taget) return;
    Vec3 from = transform().position();
    Vec3 to = taget->position();
    Vec3 d = to - from;
    float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float step = kSpeed * time().deltaTime;
    transform().SetPosition(dist <= step || dist == 0 ? to : from + d * (step / dist));
}

}  // namespace pelmora
