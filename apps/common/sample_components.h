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

/// Logs every 2D contact of its object: "Ball hits Ground", "Walker enters Zone".
class SampleContactLogger : public Component {
  public:
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

/// Starts `walker` walking (trigger "walking") after `delay` seconds.
class SampleWalkStarter : public Component {
  public:
    Ref<GameObject> walker;
    float delay = 0.5f;  ///< seconds before the walk starts

    void Fields(FieldVisitor& v) override {
        v.Field("walker", walker);
        v.Field("delay", delay);
    }
    void Start() override;

  private:
    Routine StartWalking();
};

void RegisterSampleComponents(ComponentRegistry& registry);

}  // namespace pelmora
