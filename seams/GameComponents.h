// Registration of the game's components, one function per subsystem folder.
#pragma once

namespace pelmora {

class ComponentRegistry;

void RegisterStateComponents(ComponentRegistry& registry);     // state/
void RegisterPlayComponents(ComponentRegistry& registry);      // play/
void RegisterStageComponents(ComponentRegistry& registry);     // stage/
void RegisterLevelComponents(ComponentRegistry& registry);     // levels/
void RegisterEconomyComponents(ComponentRegistry& registry);   // economy/
void RegisterAdsComponents(ComponentRegistry& registry);       // ads/
void RegisterServicesComponents(ComponentRegistry& registry);  // services/
void RegisterLocaleComponents(ComponentRegistry& registry);    // locale/

}  // namespace pelmora
