// Story20: level 20, the timeline duel (level 35 plays it with an iron bar for the gun).
//
// Four men face each other in pairs across a yard, each holding something to throw. A
// timeline plays the whole scene: the poses, the walks and, at its event points, the
// script's TakeRoc and KickTheBall. KickTheBall acts by the round it is in: the ball thrower
// and the rock holder throw at each other and the rock fells the ball thrower; the rock
// holder throws a second rock, which the knife man's knife breaks in the air; the third round
// ends the opening and holds the timeline; after Play the knife man and the gunman throw at
// each other. At level 20 the knife breaks the gun in the air and flies on into the gunman
// (the knife's own contacts decide that); at level 35 the iron bar comes down on the knife
// man and the script kills him.
//
// Managerlv calls Play(), which lets the timeline go on.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Animator;
class Playerlv3;
class TimelinePlayer;

class Story20 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story20> instance;

    Ref<Animator> aminBall;                ///< the ball thrower's animator (dies in the opening)
    Ref<Animator> aminRoc;                 ///< the rock holder's animator
    Ref<Animator> aminKnife;               ///< the knife man's animator
    Ref<Animator> aminGun;                 ///< the gunman's animator
    Ref<GameObject> ball;                  ///< the ball in the ball thrower's right hand
    std::vector<Ref<GameObject>> ballRoc;  ///< the two rocks, thrown one after the other
    Ref<GameObject> knife;                 ///< the knife in the knife man's left hand
    Ref<GameObject> gun;                   ///< what the gunman throws (the iron bar at level 35)
    Ref<GameObject> iron;                  ///< the iron bar of level 35
    Ref<TimelinePlayer> timelinePlay;      ///< plays the scene and calls the events
    Ref<GameObject> roc;                   ///< the rock in use
    bool isTakeBall = true;                ///< ball and rock follow their hands
    bool isTakeRoc = true;                 ///< kept for scenes; nothing reads it
    bool isTakeKinfe = true;               ///< the knife follows its hand
    bool isTakeGun = true;                 ///< the gun follows its hand
    int gameScrip = 0;                     ///< the level number (20 or 35)
    int CombatRound = 0;                   ///< rounds of KickTheBall so far

    /// Seconds before a knife that missed is back in the knife man's hand.
    static constexpr float kKnifeBack = 4;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void Update() override;

    /// The play phase: the timeline goes on, the knife man and the gunman move again.
    void Play();
    /// Timeline event: the rock holder takes up the second rock.
    void TakeRoc();
    /// Timeline event: the next round of throws.
    void KickTheBall();

  private:
    static Playerlv3* Owner(const Ref<Animator>& amin);
    /// `thrown` is below `victim` + `above` and left of his x + `ahead`: it has come down on him.
    static bool Reaches(const Ref<GameObject>& thrown, const Ref<Animator>& victim, float above,
                        float ahead);
    /// The owner of `victim` dies where he stands, with a 2D ragdoll and a thud.
    static void Kill(const Ref<Animator>& victim);
    Routine CheckToDies();
    Routine CheckTotake();
    Routine CheckToDiesEnd();
};

}  // namespace pelmora
