// Cranes: the crane of the domino levels; its animator carries the trigger "nha".
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Cranes : public Component {
  public:
    /// The scene's crane, set when it is created.
    static inline Ref<Cranes> instance;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.Reset();
    }
};

}  // namespace pelmora
