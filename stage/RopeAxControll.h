// RopeAxControll: an axe held up by a rope that a fire box burns through.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class RopeAxControll : public Component {
  public:
    /// The scene's axe holder, set when it is created.
    static Ref<RopeAxControll> instance;

    float timess = 1;  ///< seconds from the fire's touch to the drop

    void Fields(FieldVisitor& v) override { v.Field("timess", timess); }
    void Messages(MessageTable& t) override {
        t.On("OnDown", [this] { OnDown(); });
    }
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.Reset();
    }
    void OnTriggerEnter2D(Collider2D& other) override;

    /// The axe drops: its body is freed and its circle collider made solid.
    void OnDown();
};

}  // namespace pelmora
