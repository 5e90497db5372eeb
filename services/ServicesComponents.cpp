/*
 * Adds the remote tuning and event tracking components to the registry, each under its class name.
 */
#include "platform/registry.h"
#include "seams/GameComponents.h"
#include "services/FibaseRemod.h"
#include "services/TrackingManager.h"

namespace pelmora {

void RegisterServicesComponents(ComponentRegistry& registry) {
    registry.Add<FibaseRemod>("FibaseRemod");
    registry.Add<TrackingManager>("TrackingManager");
}

}  // namespace pelmora
