// LoadingMan: the boot scene's loader. Counts the launch ("COUNT_OPEN"), sets the display
// language from the device on the very first launch ("setlanguage"), shows a 0..69 % bar and
// loads the main menu "Main", and starts the ad manager's launch routine when one exists.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace pelmora {

class LoadingMan : public Component {
  public:
    Ref<Text> txt;       ///< percent label
    Ref<Slider> sld;     ///< progress 0..1
    bool isLoad = true;  ///< whether this loader runs the boot sequence

    void Fields(FieldVisitor& v) override;
    void Start() override;

    /// The bar to 69 % (0.04 s a step), then the background load of `scene` with its progress.
    Routine LoadScennn(std::string scene);
};

}  // namespace pelmora
