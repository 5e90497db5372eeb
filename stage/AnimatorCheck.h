// AnimatorCheck: animation events on the unarmed character's model in troll level 2.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class AnimatorCheck : public Component {
  public:
    void Messages(MessageTable& t) override;

    /// The snatched gun appears in hand; the enemy's raised gun goes.
    void OnTakeGun();
    /// The blow: the enemy dies and is knocked back.
    void OnActtack();
    void DowndTheObect();
    /// Hands the pose back to the root and lets it fall.
    void OnFall();
};

}  // namespace pelmora
