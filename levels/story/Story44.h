// Story44: level 44, the gang and the stab in the back.
//
// A boy is cornered on a raised yard by a gang. He calls for help, then beats the first two
// who run up the stairs at him (opening deaths, no markers). The leader and one of his men plot
// in smiles and winks, and that man runs off. The boy steps to the top of the stairs and dares
// the leader. In the play phase the man who ran off sneaks up behind the boy and strikes him
// down with a flying kick.
//
// The opening runs at time scale 1.5 up to the plot and at 1 from then on. The phase counter
// `check` chains the steps: per-frame rules set the next value and start DelayStart (the
// opening) or DelayPlay1 (the play phase), whose run plays the phase it finds.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story44 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story44> instance;

    Ref<Playerlv3> boyMain;                 ///< the boy the gang corners (dies)
    Ref<Playerlv3> boyEnamy;                ///< the gang leader
    Ref<Playerlv3> enamy1;                  ///< first to run up the stairs (opening)
    Ref<Playerlv3> enamy2;                  ///< second to run up (opening)
    Ref<Playerlv3> enamy3;                  ///< the one who runs off and sneaks behind the boy
    Ref<Playerlv3> enamy4;                  ///< stays beside the leader
    std::vector<Ref<Playerlv3>> listEnmay;  ///< the gang members who walk in behind the leader
    std::string mtBlue;                     ///< the gang's material
    Ref<Transform> tagetStopWalk;           ///< where the leader stops
    Ref<Transform> tagetRunUp;              ///< the foot of the stairs
    Ref<Transform> tagetFight;              ///< the raised yard: its y is the floor, x its edge
    Ref<Transform> tayNem;                  ///< the boy's hand point (kept for the scene)
    Ref<GameObject> sound;                  ///< opening music
    int check = 0;                          ///< phase counter
    int checkNem = 0;                       ///< kept for the scene; nothing in the story reads it

    /// Time scale of the opening fight.
    static constexpr float kFightTimeScale = 1.5f;
    /// How fast a runner rises on the stairs, units per second (the stairs are 45 degrees and
    /// the stair run, "Blend" 2, covers 2.5 units per second).
    static constexpr float kStairRise = 2.5f;
    /// How far behind the boy the sneaker comes in, units.
    static constexpr float kSneakStart = 8;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase: the sneak and the kick.
    Routine DelayPlay1();

  private:
    /// The boy's blow on a gang member who reached the yard: stance, "jump" in `blend`, death.
    Routine Beat(Ref<Playerlv3> victim, float blend, Vec2 fling);
};

}  // namespace pelmora
