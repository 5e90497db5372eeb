/*
 * Adds PelmoraData to the caller's component registry under its string name.
 */
#include "platform/registry.h"
#include "seams/GameComponents.h"
#include "state/PelmoraData.h"

namespace pelmora {

void RegisterStateComponents(ComponentRegistry& registry) {
    registry.Add<PelmoraData>("PelmoraData");
}

}  // namespace pelmora
