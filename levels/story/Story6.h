// Story6: level 6, the lift and the fart.
//
// Two men ride a lift; one keeps farting, the other loses his temper. The opening starts the
// ride and the fart loop, then opens the choice; Play has the annoyed one punch and kick the
// farter to death. The shaft texture scrolls and the fart repeats only while `check` is 1,
// a value the scene gives or the lift's Thangmay sets at the end of its animation (the script
// itself never sets it).
#pragma once

#include <string>

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Playerlv3;

class Story6 : public Component, public LiftStoryLink {
  public:
    /// The level's script, set when it is created.
    static Ref<Story6> instance;

    Ref<Playerlv3> wcBoy;          ///< the one who farts (dies)
    Ref<Playerlv3> wcBoyTuc;       ///< the annoyed one
    Ref<GameObject> thangmay;      ///< the lift; its animator runs the ride
    Ref<GameObject> thangMayTang;  ///< the floor indicator of the lift
    std::string mt;                ///< shared material of the shaft whose texture scrolls
    Ref<GameObject> paticcalFart;  ///< fart effect template
    Ref<Transform> postFart;       ///< where each fart effect appears
    int check = 0;                 ///< phase counter; 1 scrolls the shaft and keeps farting
    float delay = 0;               ///< shaft texture scroll, texture heights
    bool iscall = false;           ///< the fart loop goes on while set

    /// Seconds between two farts of the loop.
    static constexpr float kFartEvery = 5;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// The lift's animation is over (Thangmay): sets `check`.
    void SetCheck(int value) override { check = value; }

    /// Starts the play phase.
    void Play();
    /// The opening: the ride, the icons, the first fart, then the choice.
    Routine DelayStart();
    /// One fart effect and sound; runs again 5 s later while `iscall` is set.
    Routine Fart();
    /// The play phase: the punch, the fall, the kick.
    Routine DelayPlay();

  private:
    void SetShaftOffset(Vec2 offset);
};

}  // namespace pelmora
