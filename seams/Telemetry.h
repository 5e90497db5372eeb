// Telemetry: the analytics events and the remote tuning value the level catalogue needs.
//
// The catalogue (state/) sits below the services in the folder layers; it reaches the event
// log and the remote record through these calls, which the services implement
// (services/TrackingManager.cpp, services/FibaseRemod.cpp).
#pragma once

#include <string>

namespace pelmora {

class Engine;

/// TrackingManager::LogEvent(engine, eventName, paramName, paramValue).
void LogAnalyticsEvent(Engine& engine, const std::string& eventName, const std::string& paramName,
                       const std::string& paramValue);
/// TrackingManager::TrackingLevel(engine, eventName): an event sent once per name.
void TrackAnalyticsOnce(Engine& engine, const std::string& eventName);
/// The first-open key balance of the current remote record (the built-in one until the
/// remote record has arrived).
int RemoteFirstOpenCoins(Engine& engine);

}  // namespace pelmora
