/*
 * Adds the three locale components to the registry, each under a name equal to its class name.
 */
#include "locale/LanguageManager.h"
#include "locale/LocalizedText.h"
#include "locale/StringLocalizationComponent.h"
#include "platform/registry.h"
#include "seams/GameComponents.h"

namespace pelmora {

void RegisterLocaleComponents(ComponentRegistry& registry) {
    registry.Add<LanguageManager>("LanguageManager");
    registry.Add<StringLocalizationComponent>("StringLocalizationComponent");
    registry.Add<LocalizedText>("LocalizedText");
}

}  // namespace pelmora
