#include "apps/common/sample_components.h"

namespace pelmora {

void SampleBlinker::Start() { StartRoutine(Blink()); }

Routine SampleBlinker::Blink() {
    for (int i = 0; i < count; ++i) {
        co_await Wait(interval);
        if (!lamp) {
            log().Error("SampleBlinker: the lamp is gone");
            co_return;
        }
        bool on = !lamp->activeSelf();
        lamp->SetActive(on);
        log().Info(on ? "lamp on" : "lamp off");
    }
    log().Info("blinking done");
}

void RegisterSampleComponents(ComponentRegistry& registry) {
    registry.Add<SampleBlinker>("SampleBlinker");
}

}  // namespace pelmora
