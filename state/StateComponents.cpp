#include "apps/common/game_components.h"
#include "platform/registry.h"
#include "state/PelmoraData.h"

namespace pelmora {

void RegisterStateComponents(ComponentRegistry& registry) {
    registry.Add<PelmoraData>("PelmoraData");
}

}  // namespace pelmora
