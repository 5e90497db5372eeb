/*
 * Binds component classes to the text names by which they can be created, each name being spelled
 * exactly like its class. Code such as Managerlv::Awake asks the registry for a component by such
 * a string, so changing one here also means changing the places that use it.
 */
#include "platform/registry.h"
#include "play/ChooseEnamy.h"
#include "play/ComfortOptions.h"
#include "play/Dieth.h"
#include "play/EnamyChoseManager.h"
#include "play/Managerlv.h"
#include "play/UIchoose.h"
#include "play/Uimanager.h"
#include "seams/GameComponents.h"

// Loading screen, boot, menu and level list.
#include "play/AndroidBackButton.h"
#include "play/HidePanel.h"
#include "play/HideToast.h"
#include "play/ListLevel.h"
#include "play/LoadingLevel.h"
#include "play/LoadingMan.h"
#include "play/LoadingPanel.h"
#include "play/NextAuto.h"
#include "play/ObjectShowInfor.h"
#include "play/PersistAcrossScenes.h"
#include "play/ScaleObjectWhenshow.h"
#include "play/UImanagerMain.h"
#include "play/UpshowInfo.h"

// First-play tutorial and guidance.
#include "play/FirstClick.h"
#include "play/LevelHowToplay.h"
#include "play/MopsePosition.h"
#include "play/MoveHand.h"
#include "play/Rip.h"
#include "play/UiHowToplay.h"
#include "play/UiMotion.h"

namespace pelmora {

void RegisterPlayComponents(ComponentRegistry& registry) {
    registry.Add<Managerlv>("Managerlv");
    registry.Add<Uimanager>("Uimanager");
    registry.Add<EnamyChoseManager>("EnamyChoseManager");
    // The choice marker settings below repeat this name, so the two strings must change together.
    registry.Add<ChooseEnamy>("ChooseEnamy");
    // A character flagged "choice" in a scene gets this marker, lifted by "choiceOffset" at
    // its visual root.
    registry.SetChoiceMarker({"choice_marker", "ChooseEnamy", "taget", "Root"});
    registry.Add<UIchoose>("UIchoose");
    registry.Add<Dieth>("Dieth");

    // Loading screen, boot, menu and level list.
    registry.Add<LoadingLevel>("LoadingLevel");
    // Its 20 second countdown starts afresh each time the panel is enabled.
    registry.Add<LoadingPanel>("LoadingPanel");
    registry.Add<LoadingMan>("LoadingMan");
    registry.Add<UImanagerMain>("UImanagerMain");
    registry.Add<ListLevel>("ListLevel");
    registry.Add<AndroidBackButton>("AndroidBackButton");
    registry.Add<HidePanel>("HidePanel");
    registry.Add<ComfortOptions>("ComfortOptions");
    registry.Add<HideToast>("HideToast");
    registry.Add<PersistAcrossScenes>("PersistAcrossScenes");
    registry.Add<ScaleObjectWhenshow>("ScaleObjectWhenshow");
    registry.Add<ObjectShowInfor>("ObjectShowInfor");
    // Its instance is set in Start, not Awake, so it is still empty while the scene's Awake calls
    // run.
    registry.Add<NextAuto>("NextAuto");
    registry.Add<UpshowInfo>("UpshowInfo");
    registry.Add<UiMotion>("UiMotion");

    // First-play tutorial and guidance.
    registry.Add<UiHowToplay>("UiHowToplay");
    registry.Add<LevelHowToplay>("LevelHowToplay");
    registry.Add<FirstClick>("FirstClick");
    // Start overwrites maxY, minY and isMoveUp, so of its scene fields only distin has an effect:
    // 0.2 at y = 3 bobs between about 2.8 and 3.2.
    registry.Add<MoveHand>("MoveHand");
    // The pointer is class-wide, so all objects with this component follow the same point.
    registry.Add<MopsePosition>("MopsePosition");
    registry.Add<Rip>("Rip");
}

}  // namespace pelmora
