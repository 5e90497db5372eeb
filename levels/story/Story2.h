// Story2: level 2, the rocket launcher.
//
// A boy and a girl sit apart after a quarrel that the phone messages tell; the first reply
// of the messages ends the opening. On Play the boy walks to his mark with the launcher in
// his hand, aims for 2 s and fires: the rocket flies straight at the girl at 10 units per
// second and its TNT goes off when it hits her.
//
// Phases (`check`): 1 the boy walks with the launcher at his hand, 2 he aims (`counttime`
// sums the frame times), 3 the rocket is away.
#pragma once

#include <string>

#include "platform/engine.h"
#include "seams/OpeningEndLink.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Story2 : public Component, public OpeningEndLink, public BombStoryLink {
  public:
    /// The level's script, set when it is created.
    static Ref<Story2> instance;

    // Fields, in declared order.
    Ref<GameObject> playerBoy;   ///< the boy (carries a Playerlv3)
    Ref<GameObject> playerGirl;  ///< the girl (carries a Playerlv3)
    std::string mtGirl;          ///< the girl's body material
    Ref<GameObject> effctLove;   ///< love effect, shown during the opening
    Ref<GameObject> effctLhate;  ///< hate effect, shown when the opening ends
    Ref<GameObject> effctKhing;  ///< contempt effect, shown when the opening ends
    Ref<Transform> tagetStand;   ///< the mark where the boy stops and aims
    Ref<Transform> hand;         ///< the point the launcher is held at (the boy's hand)
    /// The launcher: child 0 the rocket (2D box collider off at first, TNT; its child 0 the
    /// exhaust flame), child 2 the grip the boy's right hand locks onto.
    Ref<GameObject> gun;
    Ref<GameObject> nhager;  ///< two-state prop: child 0 shown, child 1 hidden by the blast
    int check = 0;           ///< phase counter
    float counttime = 0;     ///< seconds spent aiming

    /// Seconds the boy aims before he fires.
    static constexpr float kAimSeconds = 2;
    /// Speed of the rocket, units/s.
    static constexpr float kRocketSpeed = 10;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The end of the opening (the messenger's first reply).
    void OnEndScript() override;
    /// The blast opens: the two-state prop changes.
    void EffctTNT() override;
    int BombLevel() const override { return 2; }

    /// The play phase: the boy takes the launcher and walks to his mark.
    Routine Delay();
    /// The shot: hand on the grip, the rocket away, the recoil.
    Routine DelayIK();
};

}  // namespace pelmora
