/*
 * Checks the speed along x each physics step, in either direction, until it exceeds kMinSpeed,
 * then clears isOnCar for good.
 */
#include "stage/CarSound.h"

#include <cmath>

#include "platform/physics2d.h"
#include "stage/SoundManager.h"

namespace pelmora {

void CarSound::FixedUpdate() {
    if (!isOnCar) return;
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    if (!body || std::fabs(body->velocity().x) <= kMinSpeed) return;
    if (SoundManager::instance) SoundManager::instance->OnCar();
    isOnCar = false;
}

}  // namespace pelmora
