// AndroidBackButton: the device's Back key clicks the button on this object, exactly as a tap
// would.
#pragma once

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace pelmora {

class AndroidBackButton : public Component {
  public:
    void Awake() override { button_ = gameObject().GetComponent<Button>(); }
    void Update() override {
        if (engine().device().BackKeyDown() && button_) button_->Click();
    }

  private:
    Ref<Button> button_;
};

}  // namespace pelmora
