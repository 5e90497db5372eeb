// BiggerFighters: the opening that the fighter levels (47 and 59) share, where ever bigger
// fighters of two sides come on one at a time and each kicks the last one down.
//
// On the first frame DelayStart scales the fighters and sets black and blue running at each
// other. The opening duels (FighterDuels.h) start at `check` 0, 2 and 4, each once its two
// fighters are close enough: black kicks blue down and a bigger blue comes on (`check` 1),
// blue1 kicks black down and a bigger black comes on (`check` 3), black1 kicks blue1 down
// (`check` 5: the level's DelayStart plays it, then brings on its giant and opens the choice).
// One second into the play phase black1 and the blue giant move again (`check` 6); the level
// takes it from there. The black side comes from the left, the blue side from the right.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "levels/story/FighterDuels.h"

namespace pelmora {

class BiggerFighters : public Component {
  public:
    Ref<Playerlv3> playerBlack;   ///< black 1.3: kicks playerBlue down
    Ref<Playerlv3> playerBlack1;  ///< black 2: kicks playerBlue1 down, meets the blue giant
    Ref<Playerlv3> playerBlue;    ///< blue 1: the first to fall
    Ref<Playerlv3> playerBlue1;   ///< blue 1.6: kicks playerBlack down
    Ref<Playerlv3> playerBlue2;   ///< the blue giant
    std::string mt;               ///< the blue side's body material
    int check = 0;                ///< phase counter

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase: FaceOffEnds at `check` 5, else DelayPlay.
    void Play();
    /// The opening at `check` 0 (the fighters set off) and 5 (the last duel and the giant).
    virtual Routine DelayStart() = 0;
    /// The play phase after the face-off; each run plays the phase `check` names.
    virtual Routine DelayPlay() = 0;
    /// The play phase's start: 1 s later black1 and the blue giant move again (`check` 6).
    Routine FaceOffEnds();
    /// The first two opening duels, at `check` 1 and 3: the kick, then the next fighter runs.
    Routine OpeningDuel();

  protected:
    /// The cast the timeline needs. An empty one is logged once and the level's steps are
    /// skipped, so a scene with a hole plays on without its story instead of crashing.
    virtual bool HasCast() const;
    /// The three opening duels on this level's fighters.
    std::array<duels::Duel, 3> Opening() const;
    /// The fighters take their `scales`; black and blue run at each other and the blue side
    /// takes its material.
    void SetOff(const std::vector<duels::FighterScale>& scales);
    /// Unfreezes (true) or freezes black1 and the blue giant, who face each other at the choice.
    void AnimateFaceOff(bool on);
};

}  // namespace pelmora
