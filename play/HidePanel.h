// HidePanel: hides its own object on DeActive() (animation events and buttons).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class HidePanel : public Component {
  public:
    void Messages(MessageTable& t) override {
        t.On("DeActive", [this] { DeActive(); });
    }
    /// Hides this object.
    void DeActive() { gameObject().SetActive(false); }
};

}  // namespace pelmora
