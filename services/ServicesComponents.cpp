#include "apps/common/game_components.h"
#include "platform/registry.h"
#include "services/FibaseRemod.h"
#include "services/TrackingManager.h"

namespace pelmora {

void RegisterServicesComponents(ComponentRegistry& registry) {
    registry.Add<FibaseRemod>("FibaseRemod");
    registry.Add<TrackingManager>("TrackingManager");
}

}  // namespace pelmora
