// SawChild: a saw blade's cutting edge: kills a character, at most once a second.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class SawChild : public Component {
  public:
    bool call = true;  ///< may kill now
    int so = 0;        ///< 1 once its sound played
    float time = 0;    ///< counts up; nothing reads it

    /// Seconds after a kill before the edge may kill again.
    static constexpr float kRearm = 1;

    void Fields(FieldVisitor& v) override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace pelmora
