// Story18: level 18, the suitors under the balcony.
//
// A girl waves from a long balcony over a canal. Suitors come one by one and try to reach
// her: the first runs on into the canal, the next leap, scramble, throw a hook, climb a rope
// and a ladder, and each of them dies in the opening (none carries a choice marker). Last
// comes the rich man in his car. In the play phase he shows his money, the girl hurries
// along the balcony to go down to him, steps off its open end and falls to her death.
//
// The whole level runs at time scale 1.5, set at the start of the opening. The phase
// counter `check` chains the steps as on every BalconyLevel; here the ladder's tilt counts
// too.
#pragma once

#include "levels/story/BalconyLevel.h"

namespace pelmora {

class Rigidbody2D;

class Story18 : public BalconyLevel {
  public:
    /// The level's script, set when it is created.
    static Ref<Story18> instance;

    // Suitors 0 to 7 in `boy`; 7 is the rich man with the car.
    Ref<Transform> tagetday;       ///< where the thrown rope end catches
    Ref<GameObject> neo;           ///< the hook suitor 3 hangs from; falls when it gets a body
    Ref<GameObject> dayIk;         ///< the rope: child 0 anchor, child 1 hand end, a 2-point line
    Ref<GameObject> cauCam;        ///< the ladder suitor 5 carries
    Ref<GameObject> cau;           ///< the ladder standing (a 2D body pinned at its foot)
    Ref<GameObject> cauGay;        ///< the broken ladder
    Ref<GameObject> car;           ///< the rich man's car; child 0 is its body
    Ref<GameObject> monetPatical;  ///< money effect

    /// Game speed of the whole level.
    static constexpr float kTimeScale = 1.5f;
    /// Rope end speed towards `tagetday`, units per second.
    static constexpr float kRopeSpeed = 20;
    /// The ladder has stood up when its tilt drops below this, degrees.
    static constexpr float kLadderUp = 25;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// The opening, one block per phase.
    Routine DelayStart() override;
    /// The play phase: the rich man shows his money and the girl falls.
    Routine DelayPlay() override;

  private:
    /// x of suitor i's animator object.
    float SuitorX(int i) const;
    /// Suitor i comes running: faces right, shown, "Blend" 1, state "Run 18", icon made.
    void RunEnamy(int i);
    /// Suitor i climbs: "Blend" 3, animator speed 1.5, "walking", moved `dy` up.
    void Climb(int i, float dy);
    /// Suitor i falls dead: body where he is, death hook, 2D ragdoll flung by (fx, fy).
    void Fall(int i, float fx, float fy);
    /// A failed suitor dies on the spot with a 3D ragdoll pushed by `push`.
    void Die3D(int i, Vec3 push);
    /// The rich man takes his seat in the car.
    void SeatInCar();
    Transform* RopeEnd() const;
    Rigidbody2D* CarBody() const;
};

}  // namespace pelmora
