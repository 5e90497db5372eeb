// Story7: level 7, the bike date, the rich rival and the TNT bike.
//
// A boy and a girl ride a bike to a bench; a rich man drives by and the girl leaves with him.
// In the play phase the boy lifts his bike and throws it at the car; the bomb it carries goes
// off as it reaches the car, and the blast decides whether the girl or the rich man dies
// first. The phase counter `check` chains the steps (DelayStart in the opening, DelayPlay
// after Play); DelayFix runs 0.1 s after the crash.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class Story7 : public Component, public BombStoryLink {
  public:
    /// The level's script, set when it is created.
    static Ref<Story7> instance;

    Ref<Playerlv3> playerBoy;             ///< rides the bike, throws it in the end
    Ref<Playerlv3> playerGirl;            ///< rides with him, leaves with the rich man
    Ref<Playerlv3> playerBoyCar;          ///< the rich man in the car
    Ref<GameObject> byke;                 ///< child 0: the bike body (wheels 0, 1; TNT on child 2)
    Ref<GameObject> car;                  ///< child 0: the car body (wheels 0, 1; child 2 the roof)
    Ref<Transform> tagetByke;             ///< where the bike stops
    Ref<Transform> tagetWalking;          ///< where the couple sits down
    Ref<Transform> tagetCar;              ///< where the car stops for the girl
    Ref<Transform> tagetTakeHand;         ///< where the lifted bike is held
    Ref<Transform> tagetIK;               ///< hand-holding goal, kept by the boy's side
    Ref<GameObject> lovePaticCal;         ///< love effect over the bench
    Ref<GameObject> sky;                  ///< animated sky
    std::string mtGirl;                   ///< the girl's body material
    std::vector<Ref<Transform>> campost;  ///< camera points 0 and 1
    int check = 0;                        ///< phase counter

    /// Where the hand-holding goal sits from the boy's animator (units).
    static constexpr Vec3 kIKOffset{-0.3f, 0.9f, 0};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    int BombLevel() const override { return 7; }

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase; each run plays the phase of the `check` it finds.
    Routine DelayPlay();
    /// The fix-up after the crash: the girl's collider back on, her body nudged.
    void DelayFix();

  private:
    Rigidbody2D* BikeBody() const;
    Rigidbody2D* CarBody() const;
};

}  // namespace pelmora
