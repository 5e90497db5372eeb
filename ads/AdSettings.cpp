/*
 * Copies text fields from one settings object straight into strings owned by the caller, judging
 * each field on its own so that one bad entry does not stop the rest.
 */
#include "ads/AdSettings.h"

namespace pelmora {

void ReadAdUnitSetting(Engine& engine, const char* setting, const char* shape,
                       std::initializer_list<AdUnitField> fields) {
    const nlohmann::json* v = engine.settings().Get(setting);
    if (!v) return;
    if (!v->is_object()) {
        engine.log().Error(std::string("content/settings/deployment.json: setting ") + setting +
                           " is not " + shape);
        return;
    }
    for (const AdUnitField& field : fields) {
        auto it = v->find(field.key);
        // An absent key is no error: its target string keeps the value it had.
        if (it == v->end()) continue;
        if (it->is_string())
            *field.value = it->get<std::string>();
        else
            engine.log().Error(std::string("content/settings/deployment.json: setting ") + setting +
                               "." + field.key + " is not a text");
    }
}

}  // namespace pelmora
