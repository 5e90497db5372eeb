// NextAuto: a marker the level flow looks up through its class-wide instance.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class NextAuto : public Component {
  public:
    static inline Ref<NextAuto> instance;

    void Start() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }
};

}  // namespace pelmora
