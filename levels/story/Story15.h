// Story15: level 15, the bag snatcher chase.
//
// A girl sits down on a bench with her bag; a thief sneaks up and snatches it while a passer-by
// (the chaser) shouts. In the play phase the three run after one another down a long street
// of obstacles (hurdle, cart, barrier, wall, crates). Each obstacle move is a short pulse of
// the animator integer "15check"; the climb over the wall holds it. At the finish the chaser
// picks up a stone (`postDich`), throws it and the stone kills the thief as it reaches him;
// the chaser brings the bag back to the girl.
//
// `check` chains the steps (opening 0 to 4, play 5 to 30), `checkTrom` the thief's last leap,
// `nem` the stone and the bag (1 in the hand, 2 flying, 3 the hit, 4 and 5 the bag carried
// back). The whole level runs at time scale 1.5 until the chaser throws.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story15 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story15> instance;

    Ref<Playerlv3> enamyTrom;       ///< the thief (dies)
    Ref<Playerlv3> enamyGirl;       ///< the girl with the bag
    Ref<Playerlv3> enamyDuoi;       ///< the chaser
    Ref<GameObject> tui;            ///< the bag; child 0 is the bag body
    Ref<Transform> postGhe;         ///< the bench
    Ref<Transform> postRunCheck;    ///< just past the bench: the runners break into the chase
    Ref<Transform> postRunCheck1;   ///< the hurdle; the girl gives up here
    Ref<Transform> postRunCheck3;   ///< the second hurdle
    Ref<Transform> postRunCheck4;   ///< the cart
    Ref<Transform> postRunCheck5;   ///< the barrier; its y is the street level
    Ref<Transform> postUpCheck6;    ///< foot of the wall: the climb starts
    Ref<Transform> postDownCheck7;  ///< far side of the wall: the climb ends
    Ref<Transform> postLeoCheck8;   ///< the crates
    Ref<GameObject> postDich;       ///< the finish: a stone the chaser picks up and throws
    Ref<GameObject> sound;          ///< opening music, hidden when the opening ends
    Ref<GameObject> sound1;         ///< chase music, shown at Play
    int check = 0;                  ///< phase counter
    int checkTrom = 0;              ///< the thief's leap over the crates (1 armed, 2 done)
    int nem = 0;                    ///< the stone and the bag
    float postTui_x = 0, postTui_y = 0, postTui_z = 0;  ///< the bag body's place in the bag

    /// Game speed of the chase until the throw.
    static constexpr float kChaseTimeScale = 1.5f;
    /// Seconds an obstacle pulse keeps "15check" set.
    static constexpr float kPulse = 0.3f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds (0, 1, 2, 3 or 4).
    Routine DelayStart();
    /// The play phase: the three set off.
    Routine DelayPlay();
    /// Puts the character's "15check" back to 0 after a pulse.
    Routine DelayAni(Ref<Playerlv3> who);
    /// Sets `check` to `value` after `seconds`.
    Routine DelayWaiting(float seconds, int value);
    /// The girl stops, worn out, and the camera moves on.
    Routine GirlGivesUp();
    /// The stone leaves the chaser's hand.
    Routine DelayNem();
    /// The bag is back with the girl.
    Routine End();

  private:
    bool HasCast() const;
    /// Sets "15check" to `move` and starts DelayAni.
    void Pulse(const Ref<Playerlv3>& who, int move);
    /// The character's animator at street level (y of postRunCheck5) and z 0.
    void FixPosition(Playerlv3& who);
    /// Moves the camera right at `speed` until its x reaches `x`, where it is placed; true
    /// in the frame it arrives.
    bool Sweep(float speed, float x);
};

}  // namespace pelmora
