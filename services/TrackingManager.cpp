/*
 * Turns named events into a line of the diagnostic log plus one JSON record appended to the event
 * file. Both LogEvent overloads write the log first and then hand a partial record to Append,
 * which adds the time and does the file write. TrackingLevel puts a once-per-name check, kept in
 * the preferences, in front of LogEvent.
 */
#include "services/TrackingManager.h"

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "seams/Telemetry.h"

namespace pelmora {

int TrackingManager::rewwar = 0;

namespace {

// During a replay only the file record is skipped; the callers have already written their log
// line.
void Append(Engine& engine, nlohmann::json line) {
    // A reveal watched again already sent its events the first time.
    if (engine.settings().GetBool("replaying")) return;
    line["time"] = engine.device().Now().UnixSeconds();
    // Bytes that are not valid UTF-8 become U+FFFD instead of failing the whole line.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!engine.data().AppendText(TrackingManager::kEventFile, text, &error))
        engine.log().Error("TrackingManager: " + error);
}

}  // namespace

void TrackingManager::LogEvent(Engine& engine, const std::string& eventName,
                               const std::string& paramName, const std::string& paramValue) {
    engine.log().Info("Log Event: " + eventName + "- ParamName: " + paramName +
                      "- ParamValue : " + paramValue);
    // Doubled braces build an object from key and value pairs, so "params" holds one key named by
    // `paramName`.
    Append(engine, {{"event", eventName}, {"params", {{paramName, paramValue}}}});
}

void TrackingManager::LogEvent(Engine& engine, const std::string& eventName) {
    engine.log().Info("Log Event: " + eventName);
    Append(engine, {{"event", eventName}});
}

void TrackingManager::TrackingLevel(Engine& engine, const std::string& eventName) {
    // The event name itself is the key, so a non-zero integer stored there for another purpose
    // would also silence the event.
    if (engine.prefs().GetInt(eventName) != 0) return;
    LogEvent(engine, eventName);
    engine.prefs().SetInt(eventName, 1);
}

void LogAnalyticsEvent(Engine& engine, const std::string& eventName, const std::string& paramName,
                       const std::string& paramValue) {
    TrackingManager::LogEvent(engine, eventName, paramName, paramValue);
}

void TrackAnalyticsOnce(Engine& engine, const std::string& eventName) {
    TrackingManager::TrackingLevel(engine, eventName);
}

}  // namespace pelmora
