// LoadingPanel: hides the panel it sits on 20 seconds after the panel is shown.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class LoadingPanel : public Component {
  public:
    static constexpr float kShowSeconds = 20;  ///< game seconds a shown panel stays up

    void OnEnable() override {
        CancelInvoke("Hide");
        Invoke("Hide", kShowSeconds, [this] { gameObject().SetActive(false); });
    }
    void OnDisable() override { CancelInvoke("Hide"); }
};

}  // namespace pelmora
