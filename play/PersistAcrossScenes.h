// PersistAcrossScenes: keeps its object across scene loads.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class PersistAcrossScenes : public Component {
  public:
    void Awake() override { engine().DontDestroyOnLoad(&gameObject()); }
};

}  // namespace pelmora
