// FirstClick: a one-time hint that stays dismissed.
//
// The hint object `ob` sways along x beside the reference point `pcheck` until the player
// presses `btn`; that stores the flag `namAction` = 1, and from then on the hint never shows.
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class FirstClick : public Component {
  public:
    /// Sway width left of `pcheck`, world units.
    static constexpr float kSwayWidth = 0.5f;

    std::string namAction;  ///< stored key of the dismissed flag
    float speed = 1;        ///< sway speed, units per second (3 from the first frame)
    Ref<GameObject> btn;    ///< the button that dismisses the hint
    Ref<GameObject> ob;     ///< the hint
    Ref<Transform> pcheck;  ///< reference point: the hint keeps its y, sways left of its x
    bool isMoveRight = true;

    void Fields(FieldVisitor& v) override;
    /// "SetFirstClick" for scene listeners.
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override { speed = 3; }
    void Update() override;

    /// Dismisses the hint for good.
    void SetFirstClick();
};

}  // namespace pelmora
