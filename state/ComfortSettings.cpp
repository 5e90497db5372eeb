/*
 * Keeps the comfort switches in the preference store and mirrors them into the engine settings.
 * Set writes the store first and then calls Apply, which reads the values back through IsOn;
 * ReducedMotion and ClearMarkers read only the settings, so they depend on Apply having run.
 */
#include "state/ComfortSettings.h"

#include "platform/prefs.h"
#include "state/PrefsKeys.h"

namespace pelmora {

namespace {

const char* KeyOf(ComfortSettings::Option option) {
    switch (option) {
        case ComfortSettings::Option::ReducedMotion:
            return PrefsKeys::REDUCED_MOTION;
        case ComfortSettings::Option::ClearMarkers:
            return PrefsKeys::CLEAR_MARKERS;
        case ComfortSettings::Option::BigTargets:
            return PrefsKeys::BIG_TARGETS;
    }
    return PrefsKeys::REDUCED_MOTION;
}

}  // namespace

bool ComfortSettings::IsOn(Engine& engine, Option option) {
    return engine.prefs().GetInt(KeyOf(option)) == 1;
}

bool ComfortSettings::Set(Engine& engine, Option option, bool on) {
    PrefsStore& prefs = engine.prefs();
    prefs.SetInt(KeyOf(option), on ? 1 : 0);
    bool saved = prefs.Flush();
    // A failed write is logged and returned, yet Apply still runs.
    if (!saved)
        engine.log().Error(std::string("ComfortSettings: could not store ") + KeyOf(option));
    Apply(engine);
    return saved;
}

void ComfortSettings::Apply(Engine& engine) {
    // A switch the player never touched leaves the setting as the command line gave it.
    Settings& s = engine.settings();
    PrefsStore& prefs = engine.prefs();
    if (prefs.HasKey(PrefsKeys::REDUCED_MOTION))
        s.SetJson("reducedMotion", IsOn(engine, Option::ReducedMotion));
    if (prefs.HasKey(PrefsKeys::CLEAR_MARKERS))
        s.SetJson("clearMarkers", IsOn(engine, Option::ClearMarkers));
    // This setting is a size, not a flag. Once the key is stored, even an off switch replaces a
    // command line value, with 0.
    if (prefs.HasKey(PrefsKeys::BIG_TARGETS))
        s.SetJson("minTapDp", IsOn(engine, Option::BigTargets) ? kBigTargetDp : 0.0f);
}

// Can differ from IsOn: with no stored key, the command line may have turned the setting on.
bool ComfortSettings::ReducedMotion(Engine& engine) {
    return engine.settings().GetBool("reducedMotion");
}

bool ComfortSettings::ClearMarkers(Engine& engine) {
    return engine.settings().GetBool("clearMarkers");
}

}  // namespace pelmora
