// Story19: level 19, nine suitors and the balcony.
//
// A girl waves from the balcony on top of a wall. Suitors come one by one: a brick drops on
// the first; the next try a pole, a swinging pole, a long vaulting pole, bare hands on the
// wall, a seesaw with a rock, a bike and a car, and each dies in the opening (none carries a
// choice marker). Suitor 7 climbs up with a ladder and holds her hand, until suitor 8 throws
// the rock that knocks him off. In the play phase suitor 8 climbs the wall himself; at the
// top the girl, furious, pushes him off.
//
// The phase counter `check` chains the steps as on every BalconyLevel; here the foot of the
// wall (and the props against their targets) count too. The level keeps the game's normal
// speed.
#pragma once

#include "levels/story/BalconyLevel.h"

namespace pelmora {

class Rigidbody2D;

class Story19 : public BalconyLevel {
  public:
    /// The level's script, set when it is created.
    static Ref<Story19> instance;

    // Suitors 0 to 8 in `boy`; the girl's own "check" picks her poses.
    Ref<GameObject> gach;          ///< the brick on the balcony's edge; falls on suitor 0
    Ref<GameObject> xaDon;         ///< the pole suitor 1 carries
    Ref<GameObject> xaDu;          ///< the swinging pole; child 0 is where his hands hold
    Ref<GameObject> xaCamDai;      ///< the long pole suitor 2 carries
    Ref<GameObject> xaDonDai;      ///< the long vaulting pole; child 0 is its top
    Ref<GameObject> bapBenh;       ///< the seesaw board suitor 4 carries
    Ref<GameObject> rock;          ///< the rock: thrown up by suitor 4, then by suitor 8
    Ref<GameObject> byke;          ///< suitor 5's bike; child 0 is its body
    Ref<GameObject> car;           ///< suitor 6's car; child 0 body, child 2 its loose parts
    Ref<GameObject> cau;           ///< the ladder standing against the wall
    Ref<GameObject> cauCam;        ///< the ladder suitor 7 carries
    Ref<GameObject> love;          ///< hearts while suitor 7 holds her hand
    Ref<Transform> tagetStopClib;  ///< the foot of the wall
    Ref<Transform> girlStop;       ///< balcony height: a climber who reaches it is up
    Ref<Transform> tagetIK;        ///< her hand's goal while suitor 7 holds it

    /// How fast a suitor goes up the wall face, units per second.
    static constexpr float kClimbSpeed = 1.6f;
    /// A climber's model keeps this far left of the foot of the wall.
    static constexpr float kWallGap = 0.3f;
    /// Suitor 3 loses his grip at this height above the foot of the wall.
    static constexpr float kGripLost = 2.6f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// The opening, one block per phase.
    Routine DelayStart() override;
    /// The play phase: suitor 8 climbs up and the girl pushes him off.
    Routine DelayPlay() override;

  private:
    /// x of suitor i's position point (his animator's second child).
    float SuitorX(int i) const;
    /// x of the foot of the wall (0 without one).
    float WallX() const;
    /// Goes up the wall face this frame: the model kept at the wall, raised by the climb.
    void ClimbStep(int i);
    /// Keeps `prop` at `hand` this frame.
    static void Hold(const Ref<GameObject>& prop, Transform* hand);
    /// Suitor i hangs from `grip` this frame: his model under it, his hands on it.
    void HangFrom(int i, GameObject* grip);
    /// Suitor i takes his seat on the body (child 0) of `vehicle`.
    void Ride(int i, const Ref<GameObject>& vehicle);
    /// A new 2D body of `prop` with velocity `v`, awake and dynamic.
    static Rigidbody2D* Launch(GameObject* prop, Vec2 v);
};

}  // namespace pelmora
