// TrackingManager: the game's named analytics events.
//
// Each event is written as one line of the diagnostic log and appended as one JSON line to
// "analytics.jsonl" in the data folder, the form an analytics back end ingests:
//   {"event":"PlayGain","params":{"storyAgain":"62"},"time":1704110400}
// ("params" only when the event has one; "time" is the device's clock in Unix seconds).
// Level events are sent once per name: the stored key of the event's name remembers it.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/scene_singleton.h"

namespace pelmora {

// A scene holds at most one (a second one removes itself); its operations are class-wide, so
// callers need no instance.
class TrackingManager : public SceneSingleton<TrackingManager> {
  public:
    /// The placement id of the last rewarded video paid (a `RewardIDPelmora` value), written
    /// by the ad manager.
    static int rewwar;

    /// The file the events are appended to, inside the data folder.
    static constexpr const char* kEventFile = "analytics.jsonl";

    /// An event with one parameter: logs
    /// "Log Event: NAME- ParamName: PARAM- ParamValue : VALUE".
    static void LogEvent(Engine& engine, const std::string& eventName, const std::string& paramName,
                         const std::string& paramValue);
    /// An event without parameters: logs "Log Event: NAME".
    static void LogEvent(Engine& engine, const std::string& eventName);
    /// A once-only event: sent only while the stored flag under `eventName` is 0, which it
    /// then sets to 1 (not flushed at once).
    static void TrackingLevel(Engine& engine, const std::string& eventName);
};

}  // namespace pelmora
