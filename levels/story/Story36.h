// Story36: level 36, the benches and the thrown chair.
//
// A lonely man sits on bench 1 until a couple takes it from him; he moves to bench 2, where
// a girl sits beside him and smiles at him, until her boyfriend comes, sits between them and
// wins her back. In the play phase the lonely man walks off with the spare chair, turns and
// throws it at the boyfriend: the script kills him when the chair reaches him, and the others
// run away. Positions are those of each character's reference point (the second child of
// the animator object). The main camera's view is 2.5 units tighter than the scene's.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story36 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story36> instance;

    Ref<Playerlv3> mainPlayer;  ///< the lonely one, later the chair thrower
    Ref<Playerlv3> dBoy1;       ///< couple 1, takes bench 1
    Ref<Playerlv3> dGirl1;
    Ref<Playerlv3> dGirl2;  ///< couple 2, sits on bench 2
    Ref<Playerlv3> dBoy2;
    Ref<Transform> tagetGhe1;    ///< bench 1
    Ref<Transform> tagetGhe2;    ///< bench 2
    Ref<GameObject> loveEffct1;  ///< love effect over couple 1
    Ref<GameObject> loveEffct2;  ///< love effect over couple 2
    Ref<GameObject> ghe;         ///< the chair he throws
    int check = 0;               ///< phase counter

    /// How much tighter the camera's view is than the scene's, world units.
    static constexpr float kZoomIn = 2.5f;
    /// Release velocity of the chair, units per second, and its spin, degrees per second.
    static constexpr Vec2 kChairVelocity{15, 0};
    static constexpr float kChairSpin = 500;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase `check` names.
    Routine DelayStart();
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay();

  private:
    /// "sitdown", the model turned to face the viewer and lowered 0.1 (moved `dx` on x).
    static void SitDown(Playerlv3& who, float dx = 0);
};

}  // namespace pelmora
