/*
 * Toggles a lamp, logs 2D contacts and starts a walk, driven by engine callbacks. The two timed
 * components launch a routine from Start, which suspends on Wait and, once resumed, checks its
 * object reference, logging an error and ending if it is missing. RegisterSampleComponents enters
 * all three types in the registry under their class names.
 */
#include "apps/common/sample_components.h"

#include "platform/animator.h"
#include "platform/physics2d.h"

namespace pelmora {

void SampleBlinker::Start() {
    StartRoutine(Blink());
}

Routine SampleBlinker::Blink() {
    for (int i = 0; i < count; ++i) {
        co_await Wait(interval);
        // Checked after each wait, since the lamp may vanish while the routine is suspended.
        if (!lamp) {
            log().Error("SampleBlinker: the lamp is gone");
            co_return;
        }
        // Flips the current state, so a lamp that starts lit logs "lamp off" first.
        bool on = !lamp->activeSelf();
        lamp->SetActive(on);
        log().Info(on ? "lamp on" : "lamp off");
    }
    log().Info("blinking done");
}

void SampleContactLogger::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject) return;
    log().Info(gameObject().name() + " hits " + collision.gameObject->name());
}

void SampleContactLogger::OnTriggerEnter2D(Collider2D& other) {
    // Both sides hear of it; say it the same way round from either side.
    if (other.isTrigger())
        log().Info(gameObject().name() + " enters " + other.gameObject().name());
    else
        log().Info(other.gameObject().name() + " enters " + gameObject().name());
}

void SampleWalkStarter::Start() {
    StartRoutine(StartWalking());
}

Routine SampleWalkStarter::StartWalking() {
    co_await Wait(delay);
    // Looked up after the delay, so the walker's state at that moment counts.
    Animator* animator = walker ? walker->GetComponentInChildren<Animator>() : nullptr;
    if (!animator) {
        log().Error("SampleWalkStarter: '" + (walker ? walker->name() : std::string("?")) +
                    "' has no animator");
        co_return;
    }
    animator->SetTrigger("walking");
    log().Info(walker->name() + " starts walking");
}

void RegisterSampleComponents(ComponentRegistry& registry) {
    registry.Add<SampleBlinker>("SampleBlinker");
    registry.Add<SampleContactLogger>("SampleContactLogger");
    registry.Add<SampleWalkStarter>("SampleWalkStarter");
}

}  // namespace pelmora
