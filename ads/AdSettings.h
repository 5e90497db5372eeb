// Reading ad-unit ids from the deployment settings, shared by both ad networks.
//
// A network's ids for one platform stand in one setting, an object of texts keyed by field
// name. A missing setting leaves the ids as they are; a setting that is not an object, or a
// field in it that is not a text, is logged as an error naming the setting and the field.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/engine.h"

namespace pelmora {

/// One text field of an ad-unit setting: its key in the object and where its value goes.
struct AdUnitField {
    const char* key;
    std::string* value;
};

/// Fills `fields` from the object setting `setting`; `shape` describes the object for the
/// error logged when the setting is not one (e.g. "an object of four ad-unit ids").
void ReadAdUnitSetting(Engine& engine, const char* setting, const char* shape,
                       std::initializer_list<AdUnitField> fields);

}  // namespace pelmora
