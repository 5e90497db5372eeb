// CaoliderCheckLevel20: the objects of story level 20, each acting by its own name: the rock
// ("roc") clangs under a ball, the knife ("knife") breaks the rock and the gun, sticks in the
// ground ("gr"), rings on iron ("iron") and kills the character whose bone it strikes.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CaoliderCheckLevel20 : public Component {
  public:
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pelmora
