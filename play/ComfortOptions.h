// ComfortOptions: the options panel's three comfort switches (less motion, numbered markers,
// bigger buttons). They show the stored choice when the panel wakes, and a flip is stored and
// applied at once (ComfortSettings).
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace pelmora {

class ComfortOptions : public Component {
  public:
    Ref<Toggle> reducedMotion, clearMarkers, bigTargets;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    /// Stores and applies every switch that differs from the stored choice.
    void OnComfortChanged();
};

}  // namespace pelmora
