// TradeUpSuitors: the girl who trades up, the story levels 57 and 58 share.
//
// A girl walks hand in hand with a boy on foot. A boy on a bike pulls up and she leaves with
// him; then a boy on a motorbike, then a man in a car, each time the same swap while the one
// left behind glowers and follows. Everyone ends up at the bridge, where the play phase of
// each level settles it.
//
// The opening is a chain of scenes along the road, one per camera stop. The phase counter
// `check` chains them: per-frame rules test a vehicle reaching its stop mark, the camera
// passing the next stop (it moves right at 50 units per second between scenes) and, at the
// bridge, the convoy closing on `cau`; each rule starts DelayStart, whose run plays the block
// of the value it finds. The opening ends with `check` 20.
//
// Vehicles are 2D bodies (child 0 of each prop): a suitor arrives mirrored, driving left at
// 10, and stops at his mark; after the swap the vehicle turns round and drives off to the
// right with her behind the driver.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;
class Rigidbody2D;

class TradeUpSuitors : public Component {
  public:
    Ref<Playerlv3> playerGirl;     ///< the girl who trades up
    Ref<Playerlv3> playerBoyWalk;  ///< suitor on foot, holding her hand at the start
    Ref<Playerlv3> playerBoyByke;  ///< suitor on the bike
    Ref<Playerlv3> playerBoyMoto;  ///< suitor on the motorbike
    Ref<Playerlv3> playerBoyCar;   ///< the man in the car
    Ref<GameObject> byke;          ///< the bike; child 0 is its body
    Ref<GameObject> moto;          ///< the motorbike; child 0 is its body
    Ref<GameObject> car;           ///< the car; child 0 is its body
    Ref<Transform> tagetByke;      ///< where the bike stops
    Ref<Transform> tagetMoto;      ///< where the motorbike stops
    Ref<Transform> tagetCar;       ///< where the car stops
    Ref<Transform> cau;            ///< the bridge where everyone ends up
    Ref<Transform> tagetIK;        ///< her hand's goal while she holds the walking boy's
    Ref<Transform> camCheck1;      ///< where the couple walks when the bike comes
    Ref<Transform> camCheck2;      ///< where the bike waits when the motorbike comes
    Ref<Transform> camCheck3;      ///< where the motorbike waits when the car comes
    Ref<Transform> camCheck4;      ///< where the convoy drives along the road
    Ref<Transform> camCheck5;      ///< where the convoy comes onto the bridge
    int check = 0;                 ///< phase counter

    /// Camera x the camera passes, in turn, between the scenes.
    static constexpr float kCameraStops[5] = {20, 50, 70, 90, 120};
    /// How fast the camera moves between scenes, units per second.
    static constexpr float kPanSpeed = 50;
    /// The speed of an arriving or leaving vehicle, units per second.
    static constexpr float kDriveSpeed = 10;
    /// The convoy's speed onto the bridge, units per second.
    static constexpr float kBridgeSpeed = 6;
    /// At the bridge the car, the motorbike and the bike stop within these distances of
    /// `cau`, and the walking boy within kWalkStop.
    static constexpr float kCarStop = 3.2f, kMotoStop = 6, kBykeStop = 8, kWalkStop = 11;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// The opening, one block per phase.
    Routine DelayStart();

  protected:
    /// Suitor `k`: 0 on foot, 1 bike, 2 motorbike, 3 car.
    Playerlv3* Suitor(int k) const;
    /// The body (child 0) of vehicle `k` (1 bike, 2 motorbike, 3 car), nullptr for 0.
    GameObject* Body(int k) const;
    Rigidbody2D* BodyRb(int k) const;
    float BodyX(int k) const;
    /// Vehicle `k`: all constraints frozen and still.
    void Freeze(int k);
    /// Vehicle `k`: constraints cleared, x scale back to 1, driving at velocity `v`.
    void Release(int k, float v);
    /// Seats the girl on vehicle `k` behind its driver.
    void SeatGirl(int k);
    /// Places vehicle `k` (kept still) with its body at x.
    void PlaceBody(int k, float x);
    /// Puts the walking boy's root at x, running when `run`.
    void PlaceWalker(float x, bool run);
    /// Suitor `k` arrives: his vehicle shown at x, mirrored, driving left.
    void Arrive(int k, float x);

    /// Extra staging of a level at the start of scene `scene` (the value of `check` that
    /// starts it); nothing by default.
    virtual void OnScene(int /*scene*/) {}
    /// Extra per-frame rules of a level, tested after the shared ones.
    virtual void ExtraRules() {}
    /// A level's last beats of the opening, played at the bridge before it ends; none by
    /// default.
    virtual Routine BeforeOpeningEnds();

    void Next(int value);

  private:
    /// One frame of the pan to camera stop `stop`; true once the camera has passed it.
    bool PanTo(int stop) const;
    /// A swap: she leaves suitor `from` for suitor `to`; their vehicle drives off.
    Routine Swap(int from, int to);
};

}  // namespace pelmora
