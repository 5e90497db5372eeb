// Story61: levels 53 and 62, two runners, a heart and a purse.
//
// Two boys run along two floors towards two girls, the upper one with money, the lower one
// with a heart. At level 53 the girls wave them on; in the play phase the boy with the heart
// runs to his girl, trips and dies on the way; the boy with the money turns away and his girl
// is left shocked. At level 62 the girls are gone; the boy with the money runs on and falls,
// the boy with the heart turns back. The level number picks the routines on the first frame
// and in Play.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story61 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story61> instance;

    Ref<Playerlv3> playerUp;         ///< the upper runner, carrying the money
    Ref<Playerlv3> playerDown;       ///< the lower runner, carrying the heart
    Ref<Playerlv3> playerGirkUp;     ///< the girl on the upper floor
    Ref<Playerlv3> playerGirkDown;   ///< the girl on the lower floor
    Ref<GameObject> tien;            ///< the money, kept at the upper runner's spine
    Ref<GameObject> tim;             ///< the heart, kept at the lower runner's spine
    Ref<Transform> checkP;           ///< the runners stop once the lower one reaches it
    Ref<Transform> checkbOYLOVEDIE;  ///< where the runner falls in the play phase
    Ref<Transform> checkCam;         ///< where the camera goes after the run
    bool movecam = false;            ///< the camera is on its way to `checkCam`

    /// Speed of the camera on its way to `checkCam`, units/s.
    static constexpr float kCameraSpeed = 10;
    /// How near the camera must come to `checkCam` before the opening goes on, units.
    static constexpr float kCameraArrived = 0.1f;
    /// Animator speed of the run.
    static constexpr float kRunSpeed = 0.7f;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// Starts the play phase of the current level.
    void Play();
    /// Level 53's opening: the girls wave the runners on.
    Routine DelayStart61();
    /// Level 62's opening: the runners alone.
    Routine DelayStart62();
    /// Level 53's play phase: the heart's runner falls.
    Routine DelayPlay61();
    /// Level 62's play phase: the money's runner falls.
    Routine DelayPlay62();

  private:
    /// The run both levels open with: the music starts, both runners turn and set off (the
    /// girls wave them on when `girlsWave`), both stop once the lower one reaches `checkP`,
    /// and the camera travels to `checkCam`.
    Routine RunToCheck(bool girlsWave);
    /// The runner in love: his icon, hearts, then he runs on and trips and dies at
    /// `checkbOYLOVEDIE`.
    Routine FallAtCheck(Playerlv3* runner);
    bool CameraArrived() const;
};

}  // namespace pelmora
