// Tests for the data-folder checks behind the simulator's monkey and verify commands: which
// play-order texts and stored keys count as damaged, and the commands' exit status on a real
// folder.
#include "apps/common/data_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "sim_run.h"

namespace pelmora::testing {
namespace {

// The last argument, 11, is the highest level number allowed: TrollLv11 passes and TrollLv12 does
// not. A sound list may be empty, incomplete and in any order, but each name may occur once, with
// a number from 1 up and no leading zero.
TEST(DataCheckTest, PlayOrderTextFaults) {
    struct Case {
        const char* text;
        const char* fault;  ///< expected in the one fault line; nullptr: sound
    };
    const Case cases[] = {
        {R"({"dataLiveStory":["TrollLv3","TrollLv11","TrollLv1"]})", nullptr},
        {R"({"dataLiveStory":[]})", nullptr},
        {R"({"dataLiveStory":["TrollLv3","TrollLv3"]})", "listed twice"},
        {R"({"dataLiveStory":["StoryLv3"]})", "'StoryLv3' is not a level"},
        {R"({"dataLiveStory":["TrollLv12"]})", "'TrollLv12' is not a level"},
        {R"({"dataLiveStory":["TrollLv0"]})", "'TrollLv0' is not a level"},
        {R"({"dataLiveStory":["TrollLv07"]})", "'TrollLv07' is not a level"},
        {R"({"dataLiveStory":["TrollLv"]})", "'TrollLv' is not a level"},
        {R"({"dataLiveStory":["TrollLv99999999999999999999"]})", "is not a level"},
        {R"({"dataLiveStory":"TrollLv1"})", "not an array"},
        {R"({"dataLiveStory":["TrollLv1")", "not valid JSON"},
    };
    for (const auto& c : cases) {
        auto faults = CheckPlayOrderText("TrollLv.txt", c.text, "TrollLv", 11);
        if (!c.fault) {
            // faults.front() is evaluated only if the expectation fails, and then the list has at
            // least one element.
            EXPECT_TRUE(faults.empty()) << c.text << ": " << faults.front();
            continue;
        }
        // Has to be an ASSERT, since the next lines index faults[0].
        ASSERT_EQ(faults.size(), 1u) << c.text;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        // rfind at position 0 checks that the line begins with the file name that was passed in.
        EXPECT_EQ(faults[0].rfind("TrollLv.txt: ", 0), 0u) << faults[0];
    }
    std::string twelve = R"({"dataLiveStory":[)";
    for (int i = 1; i <= 12; ++i) twelve += "\"TrollLv" + std::to_string(i) + "\",";
    // The loop leaves a comma after the last name; overwriting it with the bracket turns the text
    // into valid JSON, so the two faults come from the content and not from parsing.
    twelve.back() = ']';
    twelve += "}";
    auto faults = CheckPlayOrderText("TrollLv.txt", twelve, "TrollLv", 11);
    EXPECT_EQ(faults.size(), 2u);  // too many names, and TrollLv12
}

// Builds an entry without setting its kind, so it relies on the default kind of Entry being the
// integer one.
PrefsStore::Entry Int(const char* key, int v) {
    PrefsStore::Entry e;
    e.key = key;
    e.i = v;
    return e;
}

TEST(DataCheckTest, StoredKeyFaults) {
    using Kind = PrefsStore::Entry::Kind;
    // Field order is key, kind, integer, float, string; only the member that belongs to the kind
    // carries a value.
    PrefsStore::Entry playTime{"TIME_PLAYED", Kind::Float, 0, 12.5f, ""};
    PrefsStore::Entry nanTime{"TIME_PLAYED", Kind::Float, 0, std::nanf(""), ""};
    // A key that is known but stored as the wrong kind is a fault even if the number itself would
    // be acceptable. textCoin does the same with text under COIN.
    PrefsStore::Entry intTime = Int("TIME_PLAYED", 3);
    PrefsStore::Entry textCoin{"COIN", Kind::String, 0, 0, "lots"};
    // Several values sit right at a limit that the bad list crosses by one: COIN 0 against -1, and
    // COUNTLVtroll 9 against 10. MONTH is tried at its top, 12, here and at 0 below.
    EXPECT_TRUE(CheckStoredKeys({Int("COIN", 0), Int("COUNTLVtroll", 9), Int("MONTH", 12),
                                 Int("Lv_story09", 1), Int("story_Corect", 150), playTime})
                    .empty());
    const std::vector<PrefsStore::Entry> bad = {Int("COIN", -1),
                                                Int("COUNTLVtroll", 10),
                                                Int("MONTH", 0),
                                                Int("UNLOCKDOMINO", 2),
                                                Int("story_Corect", 49),
                                                Int("_story", -5),
                                                nanTime,
                                                intTime,
                                                textCoin};
    auto faults = CheckStoredKeys(bad);
    // Every bad entry must give exactly one fault, in input order, because the loop pairs the two
    // lists by index. TIME_PLAYED appears twice, and each occurrence has to be reported.
    ASSERT_EQ(faults.size(), bad.size());
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(faults[i].rfind(bad[i].key + " = ", 0), 0u) << faults[i];
}

TEST(DataCheckTest, MonkeyLeavesASoundFolderAndVerifyNamesADamagedFile) {
    // The process id keeps test processes running at the same time out of each other's folder. The
    // remove_all that follows clears anything left by an earlier process that had the same id.
    auto dir = std::filesystem::temp_directory_path() /
               ("pelmora-datacheck-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto monkey =
        RunSim("monkey --runs 3 --seed 7 --max-seconds 8 --allow-missing-levels --data-dir '" +
               dir.string() + "'");
    EXPECT_EQ(monkey.status, 0) << monkey.out;
    EXPECT_NE(monkey.out.find("monkey: 3 runs, 0 with faults"), std::string::npos) << monkey.out;
    // The rest of the test needs the save folder that the monkey run creates, so it stops here if
    // the folder was not written.
    ASSERT_TRUE(std::filesystem::exists(dir / "SaveData" / "StoryLv.txt")) << monkey.out;

    auto sound = RunSim("verify --data-dir '" + dir.string() + "'");
    EXPECT_EQ(sound.status, 0) << sound.out;
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before verify reads the file. The content is valid JSON whose name belongs to
    // another list, so verify has to look at the names to fail.
    std::ofstream(dir / "SaveData" / "Level.txt") << R"({"dataLiveStory":["StoryLv1"]})";
    auto damaged = RunSim("verify --data-dir '" + dir.string() + "'");
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("Level.txt: 'StoryLv1' is not a level"), std::string::npos)
        << damaged.out;
    // Not reached when the ASSERT above fails, in which case the folder stays on disk for
    // inspection.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pelmora::testing
