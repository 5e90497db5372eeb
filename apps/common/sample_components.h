// The sample scene's components: a lamp that a switch blinks with a routine. They show the
// engine's template, reference and routine paths working end to end before the game's own
// scenes exist, and they stay as the smallest example of a scene component.
#pragma once

#include "platform/engine.h"

namespace pelmora {

/// Blinks `lamp` on and off every `interval` seconds of game time, `count` times, logging
/// each change ("lamp on", "lamp off").
class SampleBlinker : public Component {
public:
    Ref<GameObject> lamp;
    float interval = 0.5f;  ///< seconds between changes
    int count = 6;

    void Fields(FieldVisitor& v) override {
        v.Field("lamp", lamp);
        v.Field("interval", interval);
        v.Field("count", count);
    }
    void Start() override;

private:
    Routine Blink();
};

void RegisterSampleComponents(ComponentRegistry& registry);

}  // namespace pelmora
