// AnimationCheck: animation events on a duellist's model in troll level 1.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class AnimationCheck : public Component {
  public:
    void Messages(MessageTable& t) override;

    /// The kick lands: the shooter dies and the duel's play phase begins.
    void OnCheckKick();
    /// Hands the pose back to the root and tips the beam.
    void AnimationDelay();
};

}  // namespace pelmora
