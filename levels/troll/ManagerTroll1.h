// ManagerTroll1: troll level 1, the duel under the tipping beam.
//
// A shooter (PlayerShoot) faces a target (PlayerIdie) below a beam (Balance) that rocks
// upright until the play begins. Play runs the drawn variant: one shot, a run, four dodged
// shots, a shot and a flight, or nothing at all. Who dies first is the stage's doing: the
// bullet, the beam dropping on the shooter, or whatever else the scene has hung over them.
//
// `isPlay` is class-wide and never cleared: once a duel has begun in this run of the app,
// later plays of the level start with the beam still and the duellists free to move.
#pragma once

#include "platform/engine.h"
#include "seams/StageLinks.h"

namespace pelmora {

class PlayerShoot;

class ManagerTroll1 : public Component, public DuelPlayLink {
  public:
    /// The level's script, set when it is created.
    static Ref<ManagerTroll1> instance;

    Ref<PlayerShoot> playerShoot;  ///< the shooter
    static bool isPlay;            ///< the duel has begun (kept for the whole run of the app)
    static int countScript;        ///< the number of variants
    int cript = 0;                 ///< kept for the scenes; nothing reads it
    Ref<GameObject> howplayOb;     ///< the how-to-play panel

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // DuelPlayLink: the beam and the duellists read the play flag.
    bool IsPlay() const override { return isPlay; }
    void SetPlay() override { isPlay = true; }

    /// Play: the gun rises, then variant `scr` runs.
    void StartGame(int scr);
    /// Shows or hides the how-to-play panel.
    void OnHowToPlay(bool show);
    /// 0.5 s after the first frame the choice opens.
    Routine DelayStart();
    /// The steps of variant `scr`.
    Routine Script(int scr);

  private:
    /// The beam drops: it gets a body.
    void DropBeam();
};

}  // namespace pelmora
