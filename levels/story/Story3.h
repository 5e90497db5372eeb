// Story3: level 3, the bike, the car and the girl.
//
// A boy rides up on his bike to a girl; a rich man drives up in his car and she leaves the boy
// for him. In the play phase the car drives off with her, the boy throws what he pulls out of
// the box onto the road, and the car comes back fast: the girl and the driver die in the same
// step, the girl first (the order of the two Ondie calls decides which death is registered).
// The phase counter `check` chains the steps: DelayStart opens, DelayScrpt1 plays the phase it
// finds, Delay starts the play phase.
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class Story3 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story3> instance;

    Ref<Playerlv3> playerBoy;     ///< rides the bike, throws in the end
    Ref<Playerlv3> playerBoyCar;  ///< drives the car
    Ref<Playerlv3> playerGirl;    ///< leaves with the driver
    Ref<GameObject> byke;         ///< child 0: the bike body (2D rigid body)
    Ref<GameObject> car;          ///< child 0: the car body (2D rigid body, audio source)
    Ref<Transform> tagetByke;     ///< where the bike stops
    Ref<Transform> tagetCar;      ///< where the car stops
    Ref<GameObject> cau;          ///< child 0: what the boy throws onto the road
    Ref<GameObject> box;          ///< the box it comes from, hidden at the throw
    Ref<GameObject> sound;        ///< opening music, hidden when the opening ends
    Ref<GameObject> sky;          ///< sky backdrop
    Ref<GameObject> rain;         ///< rain effect
    std::string mtGirl;           ///< the girl's body material
    int check = 0;                ///< phase counter

    /// The boy's seat on the bike body (local position, units; tilt, degrees about z).
    static constexpr Vec3 kBikeSeat{-0.112f, 0.223f, -0.19f};
    static constexpr float kBikeSeatTilt = -5;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening: 3 s, then the bike rides to its mark.
    Routine DelayStart();
    /// Plays the phase of the `check` it finds (2, 4, 7 or 9).
    Routine DelayScrpt1();
    /// The play phase: 1 s, then the car drives off.
    Routine Delay();

  private:
    Rigidbody2D* BikeBody() const;
    Rigidbody2D* CarBody() const;
    void PlayCarAudio() const;
};

}  // namespace pelmora
