// Cranes: the crane of the domino levels; its animator carries the trigger "nha".
//
// The release animation behind "nha" (content/animators/crane.json) sends "Release" when the
// claw opens: every 2D joint in the crane's subtree lets go, so whatever hangs on the hook
// falls free with the velocity it had.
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
    void Messages(MessageTable& t) override;

    /// Lets go of the load: disables every 2D joint of the crane and its children.
    void Release();
};

}  // namespace pelmora
