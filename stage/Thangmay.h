// Thangmay: the lift of story level 6; its animation's end tells the script.
#pragma once

#include "seams/ShellLinks.h"
#include "seams/StageLinks.h"

namespace pelmora {

class Thangmay : public Component {
  public:
    void Messages(MessageTable& t) override {
        t.On("OnEndAnimation", [this] { OnEndAnimation(); });
    }
    /// Sets story level 6's `check` to 1.
    void OnEndAnimation() {
        if (auto* lift = FindLink<LiftStoryLink>(engine())) lift->SetCheck(1);
    }
};

}  // namespace pelmora
