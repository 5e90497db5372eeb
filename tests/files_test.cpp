// Tests for DataFolder (atomic writes, refused paths) and the data folder's environment order.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_faults.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// The fixture gives each test its own real folder under the system's temporary directory and
// removes it afterwards, so tests start from an empty root. They write through DataFolder, then
// check the result by reading back or by looking at the disk directly. Failures come either from
// real obstacles, such as a folder where a file should go, or from faults armed through
// SaveFaults. The environment test at the end needs no folder: scoped guards swap the variables
// for each row and put them back.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pelmora-files-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so `pattern` must be writable and
        // holds the real folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string root_;
};

TEST_F(DataFolderTest, WriteCreatesFoldersAndReplacesWholeText) {
    DataFolder folder(root_);
    EXPECT_FALSE(folder.Exists("/SaveData/StoryLv.txt"));
    EXPECT_EQ(folder.ReadText("/SaveData/StoryLv.txt"), std::nullopt);

    std::string error;
    ASSERT_TRUE(folder.WriteText("/SaveData/StoryLv.txt", "a much longer first text", &error))
        << error;
    // The second text is shorter than the first, so an overwrite that did not cut the old content
    // would leave its tail behind.
    ASSERT_TRUE(folder.WriteText("/SaveData/StoryLv.txt", "short", &error)) << error;
    EXPECT_EQ(folder.ReadText("/SaveData/StoryLv.txt"), "short");
    EXPECT_EQ(folder.ReadText("SaveData/StoryLv.txt"), "short");  // the leading "/" is optional
    EXPECT_TRUE(fs::is_regular_file(root_ + "/SaveData/StoryLv.txt"));

    ASSERT_TRUE(folder.WriteText("empty.txt", ""));
    // An empty file reads as an empty string, distinct from the nullopt of a missing one.
    EXPECT_EQ(folder.ReadText("empty.txt"), "");

    // No temporary files are left beside the target.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root_ + "/SaveData")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(DataFolderTest, FailedWriteKeepsTheOldFile) {
    DataFolder folder(root_);
    ASSERT_TRUE(folder.WriteText("SaveData/Level.txt", "old"));
    // A folder at the target makes the rename fail; a file in place of a parent folder makes
    // the folder creation fail. Neither may touch the existing file.
    ASSERT_TRUE(folder.CreateFolder("SaveData/Level.txt.d"));
    std::string error;
    EXPECT_FALSE(folder.WriteText("SaveData/Level.txt.d", "new", &error));
    EXPECT_NE(error.find("Level.txt.d"), std::string::npos) << error;
    // Level.txt is a regular file, so it cannot serve as the parent folder of "child".
    EXPECT_FALSE(folder.WriteText("SaveData/Level.txt/child", "new", &error));
    EXPECT_EQ(folder.ReadText("SaveData/Level.txt"), "old");
}

// A throwaway folder skips only the real syncs: a failed write or sync is still a failed save,
// and a sibling folder sharing the name's prefix keeps its syncs.
TEST_F(DataFolderTest, ThrowawayFolderStillReportsFailedSaves) {
    MarkThrowawayFolder(root_ + "/");
    EXPECT_TRUE(InThrowawayFolder(root_));
    EXPECT_TRUE(InThrowawayFolder(root_ + "/SaveData/a.txt"));
    // Shares the marked folder's leading characters but is a different folder, so the match must
    // stop at a path separator.
    EXPECT_FALSE(InThrowawayFolder(root_ + "-other/a.txt"));

    DataFolder folder(root_);
    std::string error;
    ASSERT_TRUE(folder.WriteText("SaveData/Level.txt", "old", &error)) << error;
    for (SaveOp op : {SaveOp::Write, SaveOp::Sync, SaveOp::Rename}) {
        SaveFaults::FailAt(op, 1);
        EXPECT_FALSE(folder.WriteText("SaveData/Level.txt", "new", &error)) << int(op);
        // A count of 1 in each round shows that the armed operation was really reached, the sync
        // included, even though this folder skips real syncs.
        EXPECT_EQ(SaveFaults::Injected(), 1) << int(op);
    }
    for (SaveOp op : {SaveOp::Write, SaveOp::Sync}) {
        SaveFaults::FailAt(op, 1);
        EXPECT_FALSE(folder.AppendText("SaveData/Log.txt", "line\n", &error)) << int(op);
    }
    // Faults are armed class-wide rather than on this folder object, so they are cleared before
    // the test ends.
    SaveFaults::Clear();
    EXPECT_EQ(folder.ReadText("SaveData/Level.txt"), "old");
}

TEST_F(DataFolderTest, FoldersAndExistence) {
    DataFolder folder(root_ + "///");
    EXPECT_EQ(folder.Root(), root_);
    EXPECT_TRUE(folder.CreateFolder("/SaveData/deep/er"));
    EXPECT_TRUE(folder.CreateFolder("/SaveData/deep/er"));  // already there is fine
    EXPECT_TRUE(folder.Exists("SaveData/deep"));
    EXPECT_EQ(folder.ReadText("SaveData/deep"), std::nullopt);  // a folder is not a text file

    ASSERT_TRUE(folder.WriteText("file", "x"));
    std::string error;
    EXPECT_FALSE(folder.CreateFolder("file", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(DataFolderTest, StaleTemporariesOfKilledWritesAreRemoved) {
    DataFolder folder(root_);
    ASSERT_TRUE(folder.WriteText("SaveData/StoryLv.txt", "{}"));
    // Temporary names have the form target.tmp.pid.number. This one carries the running process's
    // own pid and must be spared.
    const std::string own = ".tmp." + std::to_string(::getpid()) + ".4";
    struct Case {
        std::string name;
        bool removed;
    };
    // Only a complete name counts as a temporary: a target name, ".tmp.", a numeric pid, a dot and
    // a number. "Level.txt.tmp.12" lacks the last number, "Level.txt.tmp.12.x" has a letter there,
    // and ".tmp.1.2" has no target name.
    const Case cases[] = {
        {"StoryLv.txt.tmp.99999999.0", true},  // a killed process's unfinished save
        {"prefs.db.tmp.12.345", true},
        {"StoryLv.txt" + own, false},  // this process may be writing it right now
        {"notes.tmp.txt", false},
        {"Level.txt.tmp.12.x", false},
        {"Level.txt.tmp.12", false},
        {".tmp.1.2", false},
    };
    for (const Case& c : cases) std::ofstream(root_ + "/SaveData/" + c.name) << "partial";
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.removed) expected.push_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.RemoveStaleTemporaries("SaveData"), expected);
    for (const Case& c : cases)
        EXPECT_EQ(folder.Exists("SaveData/" + c.name), !c.removed) << c.name;
    EXPECT_EQ(folder.ReadText("SaveData/StoryLv.txt"), "{}");
    EXPECT_TRUE(folder.RemoveStaleTemporaries("NoSuchFolder").empty());
}

TEST_F(DataFolderTest, PathsStayUnderTheRoot) {
    DataFolder folder(root_);
    struct Case {
        const char* relative;
        std::string path;  // empty = refused
    };
    // Any ".." segment is refused, even in "SaveData/..", which would only lead back to the root.
    // Leading slashes are dropped, so "//etc/passwd" lands under the root.
    const Case cases[] = {
        {"/SaveData/StoryLv.txt", root_ + "/SaveData/StoryLv.txt"},
        {"SaveData/StoryLv.txt", root_ + "/SaveData/StoryLv.txt"},
        {"//etc/passwd", root_ + "/etc/passwd"},
        {"a..b/..c", root_ + "/a..b/..c"},  // dots inside a name are fine
        {"..", ""},
        {"../outside.txt", ""},
        {"/SaveData/../../outside.txt", ""},
        {"SaveData/..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(folder.Path(c.relative), c.path);
        // Accepted rows end here; for refused ones, each operation below must fail too, not just
        // Path.
        if (!c.path.empty()) continue;
        std::string error;
        EXPECT_FALSE(folder.WriteText(c.relative, "escape", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(folder.ReadText(c.relative), std::nullopt);
        EXPECT_FALSE(folder.Exists(c.relative));
        EXPECT_FALSE(folder.CreateFolder(c.relative));
    }
    // This is where "../outside.txt" would have landed had the write gone through.
    EXPECT_FALSE(fs::exists(fs::path(root_).parent_path() / "outside.txt"));
}

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Copied into a string because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (old) old_ = old;
        // Null means unset, which differs from an empty value; the cases below need both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name_;
    // Empty when the variable did not exist before, so the destructor removes it instead of
    // setting it to "".
    std::optional<std::string> old_;
};

TEST(DataFolderFromEnvironment, PrefersOwnVariableThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/own", "/xdg", "/home/u", "/data/own"},
        {nullptr, "/xdg", "/home/u", "/xdg/pelmora"},
        {"", "/xdg", "/home/u", "/xdg/pelmora"},  // empty counts as unset
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/pelmora"},
        {nullptr, "", "/home/u", "/home/u/.local/share/pelmora"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/pelmora"},  // XDG: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own ? c.own : "(unset)") + " | " + (c.xdg ? c.xdg : "(unset)"));
        // The three guards end with each pass of the loop, so every row starts from the original
        // environment.
        ScopedEnv own("PELMORA_DATA_DIR", c.own);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolderFromEnvironment(), c.expected);
    }
}

}  // namespace
}  // namespace pelmora
