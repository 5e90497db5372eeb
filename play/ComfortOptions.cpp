/*
 * Copies the stored comfort settings into three toggles at start, and writes back the ones the
 * player flips. One message serves all three, so the handler finds the flipped switch by comparing
 * each with the store.
 */
#include "play/ComfortOptions.h"

#include "state/ComfortSettings.h"

namespace pelmora {

namespace {

using Option = ComfortSettings::Option;

}  // namespace

void ComfortOptions::Fields(FieldVisitor& v) {
    v.Field("reducedMotion", reducedMotion);
    v.Field("clearMarkers", clearMarkers);
    v.Field("bigTargets", bigTargets);
}

void ComfortOptions::Messages(MessageTable& t) {
    t.On("OnComfortChanged", [this] { OnComfortChanged(); });
}

// Setting the toggles without notifying keeps this first fill from coming back as a player's
// change.
void ComfortOptions::Start() {
    Engine& e = engine();
    if (reducedMotion)
        reducedMotion->SetIsOnWithoutNotify(ComfortSettings::IsOn(e, Option::ReducedMotion));
    if (clearMarkers)
        clearMarkers->SetIsOnWithoutNotify(ComfortSettings::IsOn(e, Option::ClearMarkers));
    if (bigTargets) bigTargets->SetIsOnWithoutNotify(ComfortSettings::IsOn(e, Option::BigTargets));
}

void ComfortOptions::OnComfortChanged() {
    Engine& e = engine();
    const std::pair<Toggle*, Option> rows[] = {{reducedMotion.get(), Option::ReducedMotion},
                                               {clearMarkers.get(), Option::ClearMarkers},
                                               {bigTargets.get(), Option::BigTargets}};
    // Unassigned toggles and those already matching the store are skipped, so one flip writes one
    // option.
    for (auto [toggle, option] : rows)
        if (toggle && toggle->isOn() != ComfortSettings::IsOn(e, option))
            ComfortSettings::Set(e, option, toggle->isOn());
}

}  // namespace pelmora
