// Putting the game together: registering every subsystem's components, opening the player's
// store and data folder, and choosing the device. Shared by the window and the simulator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {

class Engine;
class Content;
class ComponentRegistry;

struct AppOptions {
    std::string contentDir;               ///< empty: Content::DefaultDir()
    std::string dataDir;                  ///< empty: the player's data folder
    bool throwawayData = false;           ///< dataDir is a temporary folder: skip its syncs
    const Content* content = nullptr;     ///< parsed content to share (many runs, one parse)
    uint64_t seed = 1;                    ///< the run's random seed
    bool headless = true;                 ///< fixed clock device, no window
    std::vector<std::string> settings;    ///< "NAME=VALUE" deployment overrides
    std::vector<std::string> prefsSeeds;  ///< "KEY=VALUE" stored keys to set before frame 1
    int screenWidth = 1080, screenHeight = 1920;
};

/// Registers every component of every subsystem.
void RegisterAllComponents(ComponentRegistry& registry);

/// An engine with everything registered, the store opened in the data folder, the deployment
/// settings applied and the stored keys seeded. nullptr (and `error`) when the store cannot be
/// opened or an option is malformed.
std::unique_ptr<Engine> CreateEngine(const AppOptions& options, std::string* error);

/// The scene the app boots into ("Boot" once it exists, else the sample scene).
std::string BootSceneName(Engine& engine);

}  // namespace pelmora
