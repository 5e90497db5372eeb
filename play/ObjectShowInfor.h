// ObjectShowInfor: an information popup that removes itself 10 seconds after it first shows.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class ObjectShowInfor : public Component {
  public:
    static inline Ref<ObjectShowInfor> instance;
    static constexpr float kLifeSeconds = 10;

    void Awake() override { instance = this; }
    void Start() override { engine().Destroy(&gameObject(), kLifeSeconds); }
    void OnDestroy() override {
        if (instance == this) instance.Reset();
    }
};

}  // namespace pelmora
