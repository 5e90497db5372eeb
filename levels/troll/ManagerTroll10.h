// ManagerTroll10: troll level 10, the pushed ball, the runner and the tilting wedge.
//
// A pusher sends a ball rolling; a runner waits further on, and a wedge (`triangle`) lies in
// the ball's way. The choice opens half a second in. On Play the ball is pushed and, by
// variant, the runner dashes off (his body no longer stops the ball) and the wedge tips: the
// ball's roll decides who it reaches first.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class ManagerTroll10 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll10> instance;

    Ref<Playerlv3> playerMain;  ///< the pusher
    Ref<Playerlv3> playerRun;   ///< the runner
    Ref<GameObject> ball;       ///< the ball he pushes
    Ref<GameObject> triangle;   ///< the wedge that tips in variant 3
    int scrpt = 0;              ///< the variant being played

    /// Seconds from the first frame to the choice.
    static constexpr float kOpening = 0.5f;
    /// The wedge's tip: ten steps of this many degrees about z, this many seconds apart.
    static constexpr float kTiltStep = -1.5f, kTiltGap = 0.01f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    /// Plays variant `kb` (1 to 3).
    void KichBan(int kb);

  private:
    Routine Play(int kb);
    /// The runner dashes off: his capsule off, "run", a quarter turn.
    void RunnerRuns();
    /// The runner stops: "idie", turned back.
    void RunnerStops();
    /// The pusher's body stops turning.
    void FreezePusher();
};

}  // namespace pelmora
