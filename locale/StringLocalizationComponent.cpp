/*
 * Looks up the requested id's text through the engine's Localization, ignoring the component's own
 * wordID field.
 */
#include "locale/StringLocalizationComponent.h"

#include "locale/Localization.h"

namespace pelmora {

std::string StringLocalizationComponent::GetTtexr(WordIDs value) const {
    return Localization::Of(engine()).Text(value);
}

}  // namespace pelmora
