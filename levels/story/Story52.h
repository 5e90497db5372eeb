// Story52: levels 52 and 55, the weights.
//
// Two men stand under heavy balls, each held up by a counterweight. In the play phase both
// counterweights turn light, and the scene's physics lets the balls come down: whose ball
// reaches him first is a matter of the stage's layout, not of the script, which kills no one.
// Level 52: the right man is struck at once, the left one much later. Level 55: only the
// right man is struck; the left one walks away.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story52 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story52> instance;

    Ref<Playerlv3> playerLeft;   ///< the man on the left
    Ref<Playerlv3> playerRight;  ///< the man on the right
    Ref<GameObject> taLeft;      ///< the left counterweight (2D rigid body)
    Ref<GameObject> taRight;     ///< the right counterweight (2D rigid body)

    void Fields(FieldVisitor& v) override;
    void Start() override;

    /// Starts the play phase of level 52 or 55.
    void Play(int level);
    /// The opening.
    Routine DelayStart();
    /// The play phase of `level` (52 or 55).
    Routine DelayPlay(int level);
};

}  // namespace pelmora
