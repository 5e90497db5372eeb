// StageLinks: what the gunfight actors and the props ask of the level script they play in.
//
// One scene serves several variants, and a few actors and props behave differently in the
// level whose script is loaded (the duel of troll level 1, the car of troll level 8, the bombs
// of story levels 2, 4 and 7, ...). The level scripts implement the link that concerns them
// beside Component; the stage pieces find it with FindLink<T>(engine) and skip the level rule
// when no script answers.
#pragma once

#include "seams/ShellLinks.h"

namespace pelmora {

class Playerlv3;

/// The troll level 1 duel script: its class-wide play flag.
class DuelPlayLink {
  public:
    virtual ~DuelPlayLink() = default;
    /// True once the duel's play phase has begun (the duellists may leave their marks).
    virtual bool IsPlay() const = 0;
    /// Starts the play phase.
    virtual void SetPlay() = 0;
};

/// The troll level 2 gun-snatch script: its variant number.
class GunSnatchLink {
  public:
    virtual ~GunSnatchLink() = default;
    /// The variant the script plays (its `script`).
    virtual int Script() const = 0;
};

/// The troll level 8 car script: the car a bullet may damage.
class CarTrollLink {
  public:
    virtual ~CarTrollLink() = default;
    /// The variant the script plays (its `scrpt`).
    virtual int Scrpt() const = 0;
    /// The driver dies.
    virtual void EnamyCarDie() = 0;
};

/// The troll level 9 rope script: the character hanging on the rope.
class RopeTrollLink {
  public:
    virtual ~RopeTrollLink() = default;
    /// The hanging character (its `playerRope`), nullptr when none.
    virtual Playerlv3* PlayerRope() const = 0;
};

/// The scripts of the story levels with a bomb (2, 4 and 7).
class BombStoryLink {
  public:
    virtual ~BombStoryLink() = default;
    /// The story level number of the script: 2, 4 or 7.
    virtual int BombLevel() const = 0;
    /// Story level 2's effect as the blast opens.
    virtual void EffctTNT() {}
};

/// The troll level scripts with a kicked ball (3 and 7).
class KickBallLink {
  public:
    virtual ~KickBallLink() = default;
    /// The troll level number of the script: 3 or 7.
    virtual int KickLevel() const = 0;
    /// Troll level 3's kick.
    virtual void OnKickBall() {}
};

/// The troll level scripts whose main character the props address (4 and 5).
class TrollPlayerLink {
  public:
    virtual ~TrollPlayerLink() = default;
    /// The troll level number of the script: 4 or 5.
    virtual int TrollLevel() const = 0;
    /// The script's `player`, nullptr when none.
    virtual Playerlv3* Player() const = 0;
};

/// Story level 6's lift script.
class LiftStoryLink {
  public:
    virtual ~LiftStoryLink() = default;
    /// Sets the script's `check`.
    virtual void SetCheck(int value) = 0;
};

}  // namespace pelmora
