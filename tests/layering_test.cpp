// The game folders form layers: no two folders include each other, and no game folder
// includes apps/. A two-way pair means neither folder can be understood, built or tested
// without the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the source text of the game folders and builds a graph of which folder includes which.
// Each test scans afresh and then looks for edges that the layers forbid. A folder has to be
// listed here to be scanned and to count as part of the game.
const char* const kGameFolders[] = {"seams",   "state", "play",     "stage", "levels",
                                    "economy", "ads",   "services", "locale"};

// folder -> included folder -> one file that does it
using IncludeGraph = std::map<std::string, std::map<std::string, std::string>>;

IncludeGraph ScanIncludes(const fs::path& root) {
    IncludeGraph graph;
    // Captures the first folder of a quoted path: "stage/Icon.h" gives stage. Includes in angle
    // brackets or without a folder do not match.
    const std::regex include(R"(^\s*#\s*include\s+"([A-Za-z_]+)/)");
    for (const char* folder : kGameFolders) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            // Includes within the same folder are left out, and emplace keeps the first file found
            // for an edge, which is enough to name one in a failure.
            while (std::getline(in, line))
                if (std::regex_search(line, m, include) && m[1] != folder)
                    graph[folder].emplace(m[1], fs::relative(entry.path(), root).string());
        }
    }
    return graph;
}

TEST(Layering, NoTwoWayFolderPairsAndNoIncludeOfApps) {
    const IncludeGraph graph = ScanIncludes(PELMORA_SOURCE_DIR);
    // An empty graph would pass every check below, so a wrong source path has to fail here.
    ASSERT_FALSE(graph.empty()) << "no game sources under " << PELMORA_SOURCE_DIR;
    const std::set<std::string> game(std::begin(kGameFolders), std::end(kGameFolders));
    for (const auto& [from, targets] : graph) {
        for (const auto& [to, file] : targets) {
            EXPECT_NE(to, "apps") << file << " includes apps/";
            // Each pair is examined once, from the name that sorts first: levels to stage is
            // followed up, stage to levels is skipped.
            if (!game.count(to) || from > to) continue;
            auto back = graph.find(to);
            if (back == graph.end()) continue;
            auto again = back->second.find(from);
            EXPECT_TRUE(again == back->second.end())
                << from << "/ and " << to << "/ include each other: " << file << " and "
                << again->second;
        }
    }
}

TEST(Layering, SeamsDependOnThePlatformOnly) {
    const IncludeGraph graph = ScanIncludes(PELMORA_SOURCE_DIR);
    auto seams = graph.find("seams");
    // A folder is in the graph only if it includes another one, so a missing entry means there is
    // nothing to check.
    if (seams == graph.end()) return;
    for (const auto& [to, file] : seams->second)
        EXPECT_EQ(to, "platform") << file << " includes " << to << "/";
}

}  // namespace
