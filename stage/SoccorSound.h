// SoccorSound: sounds each axe ("ax" tag) that hits it, on that axe's first hit only, with the
// axe's own audio source.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class SoccorSound : public Component {
  public:
    std::vector<Ref<GameObject>> ax;  ///< the axes that have sounded

    void Fields(FieldVisitor& v) override { v.Field("ax", ax); }
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
