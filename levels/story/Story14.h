// Story14: levels 14 and 33, axe against gun.
//
// A gunman faces a man who holds an axe raised over his head. There is no staged opening:
// the choice opens half a second after the first frame. In the play phase the gunman fires
// at his aim point, the axe man turns and hurls his axe high over at him, and the gunman
// fires again. Who dies is left to physics: a bullet kills the character it enters, and the
// flying axe sends back a bullet that strikes it (and kills whoever it lands on).
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story14 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story14> instance;

    Ref<Playerlv3> playerGun;  ///< the gunman; his object carries GetGun
    Ref<Playerlv3> player;     ///< the axe man
    Ref<GameObject> ax;        ///< the axe in his hand
    Ref<Transform> hand;       ///< the axe man's hand the axe is fixed to
    Ref<GameObject> ax2D;      ///< template of the flying axe (carries Ax2D)
    Ref<GameObject> ball;      ///< the stage's ball (not moved by the script)
    Ref<Transform> px;         ///< the gunman's aim point

    /// The axe's flight from the throw (units/s) and its spin (degrees/s).
    static constexpr Vec2 kThrow{6.5f, 10};
    static constexpr float kSpin = 400;
    /// Where the flying axe appears, from the axe man's position.
    static constexpr Vec3 kThrowFrom{1, 2, 0};
    /// Seconds from the first frame to the end of the (empty) opening.
    static constexpr float kOpening = 0.5f;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;

    /// Starts the play phase: the routine Delay.
    void Play();
    /// Ends the opening, in story mode only (a delayed call 0.5 s after the first frame).
    void DelayCall();
    /// The play phase: shot, throw, shot.
    Routine Delay();

  private:
    /// The gunman aims at and fires once at `px`; the axe man turns to face him, axe poised.
    void Volley();
};

}  // namespace pelmora
