// Story39: level 39, the swordsman and the bridge.
//
// A swordsman walks along a road where three attackers come at him one by one: he strikes the
// first down, trades blows with the second and fells him, picks up a sword lying in the road
// and cuts down the third, whose blade flies loose. At the end of the road a gunman waits on a
// bridge over a gorge. In the play phase the swordsman slashes, the gunman raises his gun,
// and the pin that holds the bridge is cut: the bridge gives way under the gunman, who falls
// into the gorge and dies there (his Enamy meets the gorge's "diecheck" trigger; physics
// decides). The three attackers die in the opening and carry no choice marker.
//
// The hero's moves are picked with the animator's integer "check". Distances compare the x of
// the animators' reference points (their second child). The phase counter `check` chains the
// steps: per-frame rules start DelayStart, whose run plays the phase it finds.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story39 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story39> instance;

    Ref<Playerlv3> boyMain;       ///< the swordsman
    Ref<Playerlv3> enamy1;        ///< first attacker (opening)
    Ref<Playerlv3> enamy2;        ///< second attacker (opening)
    Ref<Playerlv3> enamy3;        ///< third attacker, `sword` in his left hand (opening)
    Ref<GameObject> enamy4;       ///< the gunman on the bridge: Enamy and GetGun
    Ref<GameObject> sword;        ///< the third attacker's sword; child 0 is the blade
    Ref<GameObject> swordPlayer;  ///< the sword lying in the road that the hero takes up
    Ref<GameObject> chotCau;      ///< the pin that holds the bridge up
    Ref<GameObject> sound;        ///< opening music
    int check = 0;                ///< phase counter

    /// Camera pan speed along the road, units per second, and where the two pans stop.
    static constexpr float kPanSpeed = 30, kPan1 = 28, kPan2 = 43;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase: the slash, the bridge gives way.
    Routine DelayPlay();

  private:
    /// True when the hero's reference point is within `d` of `other`'s: hero x > other x - d.
    bool Within(const Ref<Playerlv3>& other, float d) const;
    /// Lifts the hero's animator object by `dy` (he steps up the road).
    void Lift(float dy);
};

}  // namespace pelmora
