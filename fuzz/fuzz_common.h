// Shared pieces of the fuzz targets: an engine with every component registered, and a
// scratch folder of this process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/common/app.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/platform_components.h"
#include "platform/prefs.h"

namespace pelmora::fuzz {

/// The content folder the targets load real templates from: $PELMORA_CONTENT_DIR, else the
/// source tree's.
inline std::string ContentDir() {
    const char* env = std::getenv("PELMORA_CONTENT_DIR");
    return env && *env ? env : PELMORA_SOURCE_CONTENT_DIR;
}

/// A headless engine on `contentDir` with an in-memory store and the fixed test device; its
/// log stays quiet.
inline std::unique_ptr<Engine> MakeEngine(const std::string& contentDir) {
    auto engine = std::make_unique<Engine>(EngineConfig{contentDir, 1});
    RegisterAllComponents(engine->registry());
    InstallPlatformSystems(*engine);
    engine->SetPrefs(PrefsStore::InMemory());
    engine->SetDevice(std::make_unique<TestDevice>());
    engine->log().SetEcho(false);
    return engine;
}

/// A folder of this process under the temporary folder, made on first use.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("pelmora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace pelmora::fuzz
