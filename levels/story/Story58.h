// Story58: level 58, the girl who trades up, with a boat.
//
// The road of level 57 (TradeUpSuitors), with a fifth suitor: a man in a boat on the river
// under the bridge. As the convoy comes to the bridge (the game runs 1.5 times faster for that
// stretch) the boat comes up the river and she calls to him. In the play phase the bike boy
// gets off and shoves the motorbike, rider and all, into the car, and the moto boy dies; he
// throws his rope down, the boy on foot kicks him dead, and she climbs down into the boat and
// sails off with the boat man while the boy on foot walks away. The verdict waits 30 s so the
// aftermath plays out.
//
// Managerlv calls Play(), which starts DelayPlay with `check` 20; the aftermath runs on the
// per-frame rules and the guarded blocks of DelayPlay.
#pragma once

#include "levels/story/TradeUpSuitors.h"

namespace pelmora {

class Story58 : public TradeUpSuitors {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story58> instance;

    Ref<Playerlv3> playerBoyTau;  ///< the boat man
    Ref<GameObject> tau;          ///< the boat
    Ref<GameObject> day;          ///< the rope: children 0 and 1 its ends, child 2 its slack
    Ref<Transform> stopCheck;     ///< where she climbs down to the boat
    Ref<Transform> tauCheck;      ///< where the boat stops below the bridge

    /// Seconds from the moto boy's death to the verdict.
    static constexpr float kVerdictDelay = 30;
    /// The game's speed while the convoy comes onto the bridge.
    static constexpr float kBridgeTimeScale = 1.5f;
    /// How fast the boat moves on the river, units per second.
    static constexpr float kBoatSpeed = 2.5f;
    /// The boy on foot kicks once he is this close to the bike boy.
    static constexpr float kKickReach = 1.1f;

    void Fields(FieldVisitor& v) override;
    void Start() override;

    /// Starts the play phase.
    void Play();
    /// The play phase and its aftermath, one guarded block per phase.
    Routine DelayPlay();

  protected:
    void OnScene(int scene) override;
    void ExtraRules() override;
    Routine BeforeOpeningEnds() override;

  private:
    float BoatX() const;
};

}  // namespace pelmora
