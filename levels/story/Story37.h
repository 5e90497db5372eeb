// Story37: level 37, capture the flag.
//
// A raised floor with a flag pole in its middle stands between two teams: black on the left,
// blue on the right, each climbing up its own side. Black 0 carries the black flag up and
// plants it; blue 0 comes up, knocks him off and plants the blue flag; black 1 takes the pole
// back, blue 1 knocks him off, black 2 deals with blue 1 and blue 2 (all opening deaths, no
// markers). Blue 3 comes up last: he and black 2 square up, crash into each other, get up and
// trade kicks. In the play phase blue 3 leaps at black 2 and knocks him off the floor.
//
// The whole level runs at time scale 1.5. The phase counter `check` chains the main steps;
// every later runner keeps its own counter (CheckEnamyBlack1 black 1, checkd2 blue 1,
// checkEnamyBlake2 black 2, checkEnamyBlue2 blue 2): 1 running, 2 climbing, 3 up.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story37 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story37> instance;

    std::vector<Ref<Playerlv3>> enamyBlack;  ///< the black team, 0 to 2
    std::vector<Ref<Playerlv3>> enamyBlue;   ///< the blue team, 0 to 3
    std::string mtBlue;                      ///< the blue team's material
    Ref<GameObject> coBlack;                 ///< the black flag
    Ref<GameObject> coBlue;                  ///< the blue flag
    Ref<Transform> tagetUpRed;               ///< where the black side starts to climb
    Ref<Transform> tagetUpBlue;              ///< where the blue side starts to climb
    Ref<Transform> tagetFight;               ///< the fighting floor: its y is the floor's top
    Ref<Transform> tagetCo;                  ///< the flag pole
    Ref<Transform> handCo;                   ///< where a planted flag flies on the pole
    Ref<GameObject> sound;                   ///< opening music
    int check = 0;                           ///< phase counter
    int CheckEnamyBlack1 = 0;                ///< black 1's run
    int checkd2 = 0;                         ///< blue 1's run
    int checkEnamyBlue2 = 0;                 ///< blue 2's run
    int checkEnamyBlake2 = 0;                ///< black 2's run

    /// Time scale of the whole level.
    static constexpr float kTimeScale = 1.5f;
    /// How fast a climber rises, units per second (45-degree stairs at the climb run's 2.5).
    static constexpr float kClimbRise = 2.5f;
    /// Camera pan to the pole: speed in units per second and where it stops (world x).
    static constexpr float kPanSpeed = 15, kPanTo = 5.7f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The last two square up, crash, get up and trade kicks (the end of the opening).
    Routine DelayPlay();
    /// The play phase: blue 3's leap.
    Routine DelayPlay1();

    /// Shows the black flag and hides the blue (true), or the reverse.
    void SetCo(bool black);
    /// Puts the character's animator on the fighting floor (tagetFight.y).
    void FixPosition(Playerlv3* c);
    /// A fighter knocked off: sound, body where he stands, death, 2D ragdoll flung at (fx, fy).
    void OndieEnamy(Playerlv3* c, float fx, float fy);

  private:
    Playerlv3* Black(int i) const;
    Playerlv3* Blue(int i) const;
    /// One frame of a runner's way up: `phase` 1 runs to the climb point, 2 climbs; returns
    /// true in the frame the runner stands on the floor (phase 3).
    bool ClimbUp(Playerlv3* who, int& phase, bool fromLeft);
    Routine Black1Up();
    Routine Blue1Up();
    Routine Black2Up();
};

}  // namespace pelmora
