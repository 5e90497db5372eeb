// ArmyBrawl: the opening that the army brawl levels (43 and 46) share.
//
// A first pair (black0 from the left, blue0 from the right) run at each other, square up,
// close in, leap and kill each other; then both armies pour in soldier by soldier (each a
// CrowdFighter that strikes and falls by its own hand) while the crowd cheers. When the field
// is clear black runs in from the left and blue (with his backers, if the level has any) from
// the right until they square up, and the choice opens. A level picks its crowd fighter, how
// close the first pair come before they leap, what its fighters carry and its play phase.
// The phase counter `check` starts at -3 and chains the steps: DelayStart plays the phase it
// finds (-3, -2, -1, 2).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class CrowdFighter;
class Playerlv3;

class ArmyBrawl : public Component {
  public:
    Ref<Playerlv3> black0, blue0;           ///< the first pair; they kill each other
    Ref<Playerlv3> black, blue;             ///< the choosable fighters who come on last
    Ref<GameObject> blackPost, bluePost;    ///< the armies: each child is a soldier
    std::vector<Ref<Playerlv3>> blackList;  ///< black soldiers in order (filled at run time)
    std::vector<Ref<Playerlv3>> blueList;   ///< blue soldiers in order (filled at run time)
    std::string mtBlue;                     ///< blue-team body material
    Ref<Transform> tagetActtack;            ///< where the armies clash
    Ref<GameObject> dan, dan1;              ///< kept for the scene; unused in these levels
    int check = -3;                         ///< phase counter

    /// Seconds between two soldiers joining the fight.
    static constexpr float kSoldierGap = 0.3f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase.
    virtual Routine DelayPlay() = 0;
    /// Sends the soldiers of `list` into the fight one by one.
    Routine MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack);
    /// Army formation: `post` shown, each child hidden, off the 2D world and appended to `list`.
    void Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list);

  protected:
    /// `leapReach`: the first pair leap once they are closer than this, units.
    explicit ArmyBrawl(float leapReach) : leapReach_(leapReach) {}

    /// The cast that stays to the end (the first pair is checked once: it is gone after the
    /// opening). An empty one is logged once and the level's steps are skipped.
    virtual bool HasCast() const;
    /// Hands out what the fighters carry, before the first pair run.
    virtual void Arm() {}
    /// Blue's backers: they come on half a second after blue and square up with him.
    virtual std::vector<Playerlv3*> Backers() const { return {}; }
    /// Makes `soldier` the level's crowd fighter.
    virtual CrowdFighter& Enlist(Playerlv3& soldier) = 0;

  private:
    float leapReach_;
};

}  // namespace pelmora
