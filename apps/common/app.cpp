#include "apps/common/app.h"

#include "apps/common/sample_components.h"
#include "locale/Localization.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/platform_components.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/save_faults.h"
#include "platform/ui_texts.h"
#include "play/ReplayDirector.h"
#include "seams/GameComponents.h"

namespace pelmora {

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterPlatformComponents(registry);
    RegisterStateComponents(registry);
    RegisterPlayComponents(registry);
    RegisterStageComponents(registry);
    RegisterLevelComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterAdsComponents(registry);
    RegisterServicesComponents(registry);
    RegisterLocaleComponents(registry);
    RegisterSampleComponents(registry);
}

std::unique_ptr<Engine> CreateEngine(const AppOptions& options, std::string* error) {
    auto engine =
        std::make_unique<Engine>(EngineConfig{options.contentDir, options.seed, options.content});
    RegisterAllComponents(engine->registry());
    InstallPlatformSystems(*engine);
    // Records every scene from its load, so any level can be watched again.
    ReplayDirector::Of(*engine);
    // The platform's own screens (ads, leaderboards, the save notice) name their texts by the
    // text id's name; they read in the player's language like every other screen.
    UiTexts::Of(*engine).SetLookup([e = engine.get()](std::string_view key) {
        auto id = WordIDFromName(key);
        return id ? Localization::Of(*e).Text(*id) : std::string();
    });
    if (auto* render = engine->GetSystem<RenderSystem>();
        render && !render->SetScreen(options.screenWidth, options.screenHeight)) {
        if (error)
            *error = "--screen expects a positive WxH, got " + std::to_string(options.screenWidth) +
                     "x" + std::to_string(options.screenHeight);
        return nullptr;
    }
    for (const auto& s : options.settings)
        if (!engine->settings().SetFromAssignment(s)) {
            if (error) *error = "--setting expects NAME=VALUE, got '" + s + "'";
            return nullptr;
        }
    std::string dataDir = options.dataDir.empty() ? DataFolderFromEnvironment() : options.dataDir;
    engine->SetDataFolder(std::make_unique<DataFolder>(dataDir));
    std::string err;
    // A debug setting that makes a save fail ("write:N", "sync:N", "rename:N", "+" for every
    // later one): the fault VFS must be in place before the store opens, and the fault is
    // armed once the start-up copy is taken, so it counts the session's own saves.
    std::string saveFault = engine->settings().GetString("debugSaveFault", "");
    if (!saveFault.empty()) SaveFaults::InstallSqliteVfs();
    // A temporary folder is removed after the run, so its saves need not survive a power cut;
    // a run that tests failing saves keeps the syncs it counts.
    if (options.throwawayData && !options.dataDir.empty() && saveFault.empty())
        MarkThrowawayFolder(options.dataDir);
    auto prefs = PrefsStore::Open(dataDir + "/prefs.db", &err, &engine->log());
    if (!prefs) {
        if (error) *error = "the stored keys cannot be opened: " + err;
        return nullptr;
    }
    // The store opened and passed its check: it is the last-known-good copy from now on.
    if (!prefs->KeepGoodCopy(&err)) engine->log().Error(err);
    engine->SetPrefs(std::move(prefs));
    if (!saveFault.empty() && !SaveFaults::Configure(saveFault, &err)) {
        if (error) *error = "--setting debugSaveFault: " + err;
        return nullptr;
    }
    for (const auto& s : options.prefsSeeds) {
        auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            if (error) *error = "--set expects KEY=VALUE, got '" + s + "'";
            return nullptr;
        }
        std::string key = s.substr(0, eq), value = s.substr(eq + 1);
        char* end = nullptr;
        long iv = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0') {
            engine->prefs().SetInt(key, int(iv));
            continue;
        }
        float fv = std::strtof(value.c_str(), &end);
        if (!value.empty() && *end == '\0')
            engine->prefs().SetFloat(key, fv);
        else
            engine->prefs().SetString(key, value);
    }
    if (options.headless) {
        auto device = std::make_unique<TestDevice>();
        device->locale = SystemDevice().LocaleName();
        engine->SetDevice(std::move(device));
    } else {
        engine->SetDevice(std::make_unique<SystemDevice>());
    }
    return engine;
}

std::string BootSceneName(Engine& engine) {
    std::string boot = engine.settings().GetString("bootScene", "Boot");
    return engine.SceneExists(boot) ? boot : "Sample";
}

}  // namespace pelmora
