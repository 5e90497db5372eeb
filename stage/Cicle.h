// Cicle: a wheel the striker knocks away; troll level 5 then lets its player go.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class Cicle : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
