// Stored keys are spelled once, in state/PrefsKeys.h. A string literal handed to the stored-key
// store anywhere else is a second spelling: a typo in it reads 0 forever instead of failing to
// build. This scans the game and app sources outside state/ for such calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kScannedFolders[] = {"seams", "play",     "stage",  "levels", "economy",
                                       "ads",   "services", "locale", "apps"};

struct Finding {
    int line;
    std::string call;
};

// Calls on the stored-key store whose key argument is a string literal. The store is reached
// as `prefs` / `prefs()` (the engine's accessor) or through a variable declared as a
// `PrefsStore` reference or pointer; animator floats and settings strings use other receivers.
std::vector<Finding> LiteralKeyCalls(const std::string& text) {
    std::set<std::string> receivers = {"prefs"};
    const std::regex declared(R"(PrefsStore\s*[&*]\s*(\w+))");
    for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it)
        receivers.insert((*it)[1]);
    std::string names;
    for (const auto& r : receivers) names += (names.empty() ? "" : "|") + r;
    const std::regex call(R"(\b(?:)" + names +
                          R"()\b(?:\s*\(\s*\))?\s*(?:\.|->)\s*(GetInt|SetInt|GetFloat|SetFloat|)"
                          R"(GetString|SetString|HasKey|DeleteKey)\s*\(\s*")");
    std::vector<Finding> found;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        auto before = text.begin() + it->position();
        int line = 1 + int(std::count(text.begin(), before, '\n'));
        found.push_back({line, it->str()});
    }
    return found;
}

TEST(StoredKeyNames, ScannerFlagsLiteralKeysOnTheStoreOnly) {
    struct Case {
        const char* source;
        int flagged;
    };
    const Case cases[] = {
        {R"(prefs.GetInt("COIN");)", 1},
        {R"(engine().prefs().SetInt( "MUTE", 1);)", 1},
        {"PrefsStore& store = engine().prefs();\nif (store.HasKey(\"TIMEADS\")) {}", 1},
        {"auto prefs = Open();\nprefs->SetFloat(\n    \"TIME_PLAYED\", 0.0f);", 1},
        {R"(prefs.SetInt(PrefsKeys::COIN, prefs.GetInt(PrefsKeys::COIN) + 1);)", 0},
        {R"(amin->SetFloat("Blend", 0.5f); settings().GetString("ratingUrl", "");)", 0},
        {R"(provider_->GetString(idConfig); myprefs.GetInt("X");)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(LiteralKeyCalls(c.source).size()), c.flagged) << c.source;
    EXPECT_EQ(LiteralKeyCalls("int a;\n\nprefs.GetInt(\"COIN\");").at(0).line, 3);
}

TEST(StoredKeyNames, NoLiteralKeyOutsideState) {
    const fs::path root = PELMORA_SOURCE_DIR;
    int scanned = 0;
    for (const char* folder : kScannedFolders) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            ++scanned;
            for (const Finding& f : LiteralKeyCalls(text.str()))
                ADD_FAILURE() << fs::relative(entry.path(), root).string() << ":" << f.line
                              << ": stored key spelled as a literal in `" << f.call
                              << "...`; use the constant from state/PrefsKeys.h";
        }
    }
    EXPECT_GT(scanned, 50) << "no game sources found under " << root;
}

}  // namespace
