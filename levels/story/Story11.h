// Story11: level 11, the rooftop chase.
//
// A runner flees over the rooftops. The first pursuer lunges at him and falls, the second
// strikes at him, misses and is struck down; both die in the opening and carry no choice
// marker. At the far end a gunman waits on a higher roof. In the play phase he fires twice:
// the runner leaps clear of the first shot, and as the second flies at him his body is put
// where he visibly is, so whether a bullet finds him is left to the bullets' contacts.
//
// The whole level runs at time scale 1.5; the play phase ends by setting 1 and the fixed
// physics step 0.02 s again. The phase counter `check` chains the steps: per-frame rules test
// distances and marks and start DelayStart, whose run plays the phase it finds.
//
// Managerlv starts the routine DelayPlay directly; Play() does the same.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story11 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story11> instance;

    Ref<Playerlv3> enamyMain;      ///< the runner
    Ref<Playerlv3> enamy1;         ///< first pursuer: lunges and falls (opening)
    Ref<Playerlv3> enamy2;         ///< second pursuer: struck down (opening)
    Ref<Playerlv3> enamy3;         ///< the gunman; his object carries GetGun and Enamy
    Ref<Transform> tagetLeoTuong;  ///< the wall the runner leaps up
    Ref<Transform> tagetCheck2;    ///< where the runner stops before the gunman
    Ref<GameObject> bullet;        ///< the second shot once fired
    int check = 0;                 ///< phase counter

    /// Time scale of the whole chase.
    static constexpr float kChaseTimeScale = 1.5f;
    /// Camera pan speed between the roofs, units per second.
    static constexpr float kPanSpeed = 30;
    /// Where the camera pans stop (world x).
    static constexpr float kPan1 = 19, kPan2 = 45.1f, kPan3 = 56;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase (the same as starting DelayPlay).
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase: two shots, the runner's leap.
    Routine DelayPlay();

  private:
    /// "Blend" b, then trigger "jump" on the runner.
    void Jump(float blend);
    /// Aims the gunman's gun at the runner (1 above his feet) and fires once.
    void Shoot();
    /// The newest shot: the bullet nearest the gunman's muzzle.
    GameObject* NewestBullet() const;
};

}  // namespace pelmora
