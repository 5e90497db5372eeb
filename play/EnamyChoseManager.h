// EnamyChoseManager: the registry of the level's choice markers.
//
// Markers register on their first frame, in scene order. The registry introduces them one by
// one, starts the hourglass, keeps pulsing them until Play, moves the selection between them
// and dims them all once Play was pressed.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class ChooseEnamy;

class EnamyChoseManager : public Component {
  public:
    /// The scene's registry, set when it is created.
    static Ref<EnamyChoseManager> instance;

    std::vector<Ref<GameObject>> lisUiChoose;  ///< marker objects in registration order
    bool isplayed = false;                     ///< true once Play was pressed

    void Fields(FieldVisitor& v) override {
        v.Field("lisUiChoose", lisUiChoose, kOptional);
        v.Field("isplayed", isplayed);
    }
    void Awake() override;
    void OnDestroy() override;

    /// Selects `selected`: it shows its selected image, every other marker its indicator.
    void CheckChoose(ChooseEnamy& selected);
    /// Play was pressed: dims every marker.
    void HideDierhImage();
    /// Introduces the markers and starts the hourglass.
    Routine OndelayEndStory();
};

}  // namespace pelmora
