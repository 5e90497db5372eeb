// Saves that never lose progress: failed flushes stay pending and are retried, damaged stores
// are recovered from the last-known-good copy, and every failure point of a level's saves
// leaves the old or the new values on disk and is reported.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "game_state_fixture.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/save_faults.h"
#include "sim_run.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// mkdtemp replaces the six X characters in place, so `pattern` itself becomes the path of the new
// folder. On failure the result is an empty string, which the fixtures' SetUp turns into a fatal
// assertion before a path is built on it.
std::string MakeTempDir(const char* name) {
    std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole file, so damage that shortens the bytes shortens the file too. The stream is
// closed on return, and a store opened next sees the complete new contents.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    // A folder that does not exist makes the iterator throw, so a wrong path cannot pass for a
    // folder without matches.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can match at the start of the name alone, which makes it a
        // starts-with test. The full path is returned so that callers can read the file.
        if (name.rfind(prefix, 0) == 0) names.push_back(e.path().string());
    }
    return names;
}

// Matches a part of a line among the log's errors, so a test can pin the telling words and leave
// out the paths around them.
bool HasErrorLine(const Log& log, const std::string& needle) {
    for (const auto& line : log.Errors())
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

// Gives a test its own folder with one store path in it. The armed fault is static state of
// SaveFaults, shared by the whole process, so it is cleared both before and after a test.
class SaveFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SQLite ties a connection to its VFS when the connection is opened, so the
        // fault-injecting one has to be installed before the first Open().
        SaveFaults::InstallSqliteVfs();
        SaveFaults::Clear();
        dir_ = MakeTempDir("pelmora-saves");
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/prefs.db";
    }
    void TearDown() override {
        SaveFaults::Clear();
        fs::remove_all(dir_);
    }
    // Opens another store object on the same file. A test that still holds a store with pending
    // values can call this to see what really reached the disk. A failed open is recorded here
    // with the store's message and returns null.
    std::unique_ptr<PrefsStore> Open(Log* log = nullptr) {
        std::string error;
        auto store = PrefsStore::Open(path_, &error, log);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    std::string dir_, path_;
};

// ---- a failing flush ------------------------------------------------------------------------

TEST_F(SaveFaultTest, AFullDiskKeepsChangesPendingReportsOnceAndSavesWhenThereIsRoom) {
    Log log;
    log.SetEcho(false);
    auto store = Open(&log);
    // 5 is the baseline on disk: the second store opened further down must still find it while 9
    // is waiting in memory.
    store->SetInt("COIN", 5);
    ASSERT_TRUE(store->Flush());

    // Sticky means that the first write from here and those after it fail until Clear(), so both
    // flushes and the retry below meet the same full disk.
    SaveFaults::FailAt(SaveOp::Write, 1, /*sticky=*/true);  // the disk is full from now on
    store->SetInt("COIN", 9);
    store->SetString("name", "Ana");
    std::string error;
    EXPECT_FALSE(store->Flush(&error));
    // SQLite words this condition as "database or disk is full"; looking for one word leaves room
    // for other text around it.
    EXPECT_NE(error.find("full"), std::string::npos) << error;
    EXPECT_TRUE(store->saveFailing());
    EXPECT_EQ(store->lastSaveError(), error);
    EXPECT_EQ(store->GetInt("COIN"), 9);  // the game plays on with its values
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->RetryFailedSave());
    // By now two flushes and one retry have failed. They count as one run of failures, so the log
    // must hold a single error line and not three.
    EXPECT_EQ(log.Errors().size(), 1u) << "one error line per run of failures";
    // This store is opened without a log, so reading back adds nothing to the lines counted above.
    EXPECT_EQ(Open()->GetInt("COIN"), 5) << "what was saved before stays saved";

    SaveFaults::Clear();  // room again
    // No value is set again before the retry: COIN 9 and the name can reach the disk only if the
    // failed flushes kept them pending.
    EXPECT_TRUE(store->RetryFailedSave());
    EXPECT_FALSE(store->saveFailing());
    EXPECT_TRUE(store->lastSaveError().empty());
    EXPECT_TRUE(log.Contains("saved again"));
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("COIN"), 9);
    EXPECT_EQ(reopened->GetString("name"), "Ana");
}

TEST_F(SaveFaultTest, TheEngineRetriesAFailedSaveOnItsOwn) {
    Engine engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine.log().SetEcho(false);
    // The store is opened without a log, yet its error line is looked for in the engine's log
    // below. Handing the store to the engine has to connect the two.
    engine.SetPrefs(Open());
    SaveFaults::FailAt(SaveOp::Write, 1, true);
    engine.prefs().SetInt("COIN", 12);
    EXPECT_FALSE(engine.prefs().Flush());
    EXPECT_TRUE(HasErrorLine(engine.log(), "cannot write key \"COIN\""));
    // The extra half second makes sure that a retry falls due within the run. The sticky fault
    // makes that attempt fail as well, so the failing state must last.
    engine.RunFor(Engine::kSaveRetrySeconds + 0.5);
    EXPECT_TRUE(engine.prefs().saveFailing()) << "still full: still failing";

    SaveFaults::Clear();
    // A full interval is run once more, because the retry that just failed may have started the
    // wait anew.
    engine.RunFor(Engine::kSaveRetrySeconds + 0.5);  // no flush asked for by the game
    EXPECT_FALSE(engine.prefs().saveFailing());
    EXPECT_EQ(Open()->GetInt("COIN"), 12);
}

// Each data-folder operation that fails leaves the old file, reports the failure and leaves
// no temporary file behind. A failed folder sync comes after the rename: the new text is in
// place but the save is still reported as failed, since a power cut could undo it.
TEST_F(SaveFaultTest, DataFolderWritesReportEveryFailedStep) {
    // `nth` counts operations of one kind. A single WriteText syncs twice, first the temporary
    // file and, after the rename, the folder; failing sync 1 therefore leaves "old" while failing
    // sync 2 finds "new" already in place.
    const struct {
        SaveOp op;
        int nth;
        const char* expected;  // the file's text afterwards
    } cases[] = {
        {SaveOp::Write, 1, "old"},
        {SaveOp::Sync, 1, "old"},
        {SaveOp::Rename, 1, "old"},
        {SaveOp::Sync, 2, "new"},  // the folder sync
    };
    DataFolder data(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE("op " + std::to_string(int(c.op)) + " #" + std::to_string(c.nth));
        SaveFaults::Clear();
        // The baseline is written with no fault armed. FailAt comes after it, so `nth` counts from
        // the write of "new" and not from this one.
        ASSERT_TRUE(data.WriteText("/SaveData/StoryLv.txt", "old"));
        SaveFaults::FailAt(c.op, c.nth);
        std::string error;
        EXPECT_FALSE(data.WriteText("/SaveData/StoryLv.txt", "new", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(data.ReadText("/SaveData/StoryLv.txt"), c.expected);
        EXPECT_EQ(FilesStartingWith(dir_ + "/SaveData", "StoryLv.txt.tmp").size(), 0u);
    }
    // For appends the returned failure alone is pinned, once for the write and once for the sync;
    // what the file holds afterwards is left open.
    SaveFaults::FailAt(SaveOp::Write, 1);
    EXPECT_FALSE(data.AppendText("analytics.jsonl", "line\n"));
    SaveFaults::FailAt(SaveOp::Sync, 1);
    EXPECT_FALSE(data.AppendText("analytics.jsonl", "line\n"));
}

TEST(SaveFaultsConfigure, ParsesTheDebugSettingAndRefusesMalformedText) {
    // The accepted form is an operation, a colon and a number from 1 up, with an optional plus
    // sign. These texts break it by a missing part, an unknown operation, or a number that is
    // zero, negative or not a number. The error has to quote the refused text.
    for (const char* bad : {"", "write", "write:", "write:0", "write:x", "disk:1", "sync:-2"}) {
        std::string error;
        EXPECT_FALSE(SaveFaults::Configure(bad, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    std::string error;
    // "rename:2+" means from the second rename on. A call of ShouldFail counts as one operation,
    // so the three rename calls below answer no, yes, yes, and a write is untouched.
    ASSERT_TRUE(SaveFaults::Configure("rename:2+", &error)) << error;
    EXPECT_FALSE(SaveFaults::ShouldFail(SaveOp::Rename));
    EXPECT_TRUE(SaveFaults::ShouldFail(SaveOp::Rename));
    EXPECT_TRUE(SaveFaults::ShouldFail(SaveOp::Rename));
    EXPECT_FALSE(SaveFaults::ShouldFail(SaveOp::Write));
    // This test has no fixture to tidy up after it. Without this call the sticky rename fault
    // would stay armed for later tests in the same process.
    SaveFaults::Clear();
}

// ---- damaged stores -------------------------------------------------------------------------

class DamagedStoreTest : public SaveFaultTest {
  protected:
    // A store of several pages whose good copy holds COIN 7 and the file itself COIN 99.
    void MakeStoreWithGoodCopy() {
        auto store = Open();
        store->SetInt("COIN", 7);
        // 300 values of 40 characters are 12000 bytes before keys and overhead, which is more than
        // two pages of 4096 bytes. The damage to a middle page needs that much.
        for (int k = 0; k < 300; ++k)
            store->SetString("key" + std::to_string(k), std::string(40, char('a' + k % 26)));
        ASSERT_TRUE(store->Flush());
        std::string error;
        ASSERT_TRUE(store->KeepGoodCopy(&error)) << error;
        // COIN changes after the good copy is taken, so the value tells where a recovered store
        // came from: 7 is the copy, 99 the file itself. The store closes when this helper returns,
        // which leaves a finished file to damage.
        store->SetInt("COIN", 99);
        ASSERT_TRUE(store->Flush());
    }
};

TEST_F(DamagedStoreTest, ADamagedStoreIsMovedAsideAndRestoredFromTheGoodCopy) {
    const struct {
        const char* name;
        // The damage is done to the file's bytes in memory. The lambdas capture nothing, so they
        // convert to this plain function pointer.
        void (*damage)(std::string& bytes);
    } damages[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() / 2 + 100); }},
        {"garbage header", [](std::string& b) { b.replace(0, 32, std::string(32, '#')); }},
        {"0 bytes", [](std::string& b) { b.clear(); }},
        {"random bytes at the start of a middle page",
         [](std::string& b) {
             // The fixed seed gives the same garbage in each run, so a failure can be repeated.
             std::mt19937 random(99);
             // Integer division rounds down to a page start: a file of 7 pages gives 7 / 2 = 3 and
             // offset 12288. The file's first page stays intact, so a look at the header alone
             // would not notice this damage.
             size_t page = (b.size() / 4096 / 2) * 4096;
             for (size_t i = 0; i < 512; ++i) b[page + i] = char(random());
         }},
        {"a page that is not a store at all", [](std::string& b) { b = std::string(4096, 'x'); }},
    };
    for (const auto& d : damages) {
        for (bool withGoodCopy : {true, false}) {
            SCOPED_TRACE(std::string(d.name) + (withGoodCopy ? ", with" : ", without") +
                         " a good copy");
            // The folder is emptied for each round, since a file moved aside in the round before
            // would spoil the count of exactly one below.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            MakeStoreWithGoodCopy();
            if (!withGoodCopy) fs::remove(path_ + PrefsStore::kGoodSuffix);
            std::string bytes = ReadBytes(path_);
            d.damage(bytes);
            WriteBytes(path_, bytes);

            Log log;
            log.SetEcho(false);
            auto store = Open(&log);
            ASSERT_NE(store, nullptr);
            if (withGoodCopy) {
                EXPECT_EQ(store->GetInt("COIN"), 7);
                // 301 entries are the 300 filler keys and COIN, so the whole copy came back and
                // not just the key checked above.
                EXPECT_EQ(store->Entries().size(), 301u);
            } else {
                EXPECT_TRUE(store->Entries().empty());
                EXPECT_TRUE(HasErrorLine(log, "starting with an empty store"));
            }
            EXPECT_TRUE(HasErrorLine(log, "moved the damaged file to"));
            auto aside =
                FilesStartingWith(dir_, "prefs.db" + std::string(PrefsStore::kBrokenSuffix));
            // This is fatal on a mismatch because the next line reads aside[0].
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the damaged file is kept as it was";

            // The recovered store works and stays recovered.
            store->SetInt("COIN", 8);
            ASSERT_TRUE(store->Flush());
            // Closing the store first makes the next open a fresh start on the file. That open
            // gets its own log, which must stay free of errors: the recovery is done once and not
            // repeated at the next start.
            store.reset();
            Log again;
            EXPECT_EQ(Open(&again)->GetInt("COIN"), 8);
            EXPECT_TRUE(again.Errors().empty());
        }
    }
}

TEST_F(DamagedStoreTest, AMissingStoreComesBackFromItsGoodCopy) {
    MakeStoreWithGoodCopy();
    // With the file gone but its good copy still there, the open must not pass for a first start
    // with an empty store. The flush of 99 came after the copy, so 7 is what can be brought back.
    fs::remove(path_);
    Log log;
    log.SetEcho(false);
    EXPECT_EQ(Open(&log)->GetInt("COIN"), 7);
    EXPECT_TRUE(HasErrorLine(log, "was missing"));
}

TEST_F(DamagedStoreTest, AFailedGoodCopyLeavesThePreviousOneAndNoTemporaryFile) {
    MakeStoreWithGoodCopy();
    // The store now holds 99 while this copy holds 7, so a copy that had been replaced or half
    // written would differ from these bytes.
    std::string before = ReadBytes(path_ + PrefsStore::kGoodSuffix);
    auto store = Open();
    // The two rounds fail a copy at its first write and at the rename that would put it in place.
    // The fault is not sticky, so it hits once in each round.
    for (SaveOp op : {SaveOp::Write, SaveOp::Rename}) {
        SaveFaults::FailAt(op, 1);
        std::string error;
        EXPECT_FALSE(store->KeepGoodCopy(&error));
        EXPECT_NE(error.find("good copy"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(path_ + PrefsStore::kGoodSuffix), before);
        EXPECT_EQ(FilesStartingWith(dir_, "prefs.db.good.tmp").size(), 0u);
    }
}

// ---- every failure point of a level's saves ---------------------------------------------

// The saves around a verdict: the win's keys and the finished-level counter are flushed, then
// the next level is handed out (the play order rewritten, the start counted, its once-only
// event flagged and logged) and flushed.
class LevelSaveWalkTest : public GameStateTest {
  protected:
    void SetUp() override {
        SaveFaults::InstallSqliteVfs();
        SaveFaults::Clear();
        GameStateTest::SetUp();
        // Prepare runs here for the dry run, and the test calls it again before each failure
        // point. It opens a store, so the VFS has to be installed by then.
        Prepare();
    }
    void TearDown() override {
        // Disarmed before the base class tears down, so that saves made on the way out cannot meet
        // a leftover fault.
        SaveFaults::Clear();
        GameStateTest::TearDown();
    }
    // Puts the starting point down again: a new engine, a store with the old values and the old
    // play order. The flush must succeed here, because these are the values that a failed save may
    // leave on disk.
    void Prepare() {
        MakeEngine();
        std::string error;
        auto store = PrefsStore::Open(root + "/prefs.db", &error);
        ASSERT_NE(store, nullptr) << error;
        engine->SetPrefs(std::move(store));
        prefs().SetInt("IS_NEW", 1);
        prefs().SetInt("COIN", 33);
        prefs().SetInt("COUNTLVSTORY", 4);
        prefs().SetInt("_story", 4);
        ASSERT_TRUE(prefs().Flush());
        WriteFile("StoryLv.txt", kOldOrder);
        LoadScene(json::array({CatalogueObject()}));
        engine->Frame(1.0f / 60);
        // Cleared last, after loading and one frame, so an error line found later comes from the
        // save sequence and not from the preparation.
        engine->log().Clear();
    }
    // The results of both flushes are ignored: with a fault armed one of them may fail, and the
    // sequence still runs to its end. Keys left pending by the first flush get another chance with
    // the second.
    void SaveSequence() {
        prefs().SetInt("COIN", 43);
        prefs().SetInt("COUNTLVSTORY", 5);
        prefs().Flush();
        PelmoraData::mod = ModChose::story;
        Catalogue()->GetDatalevel("StoryLv.txt");
        Catalogue()->Playlevel();
        prefs().Flush();
    }
    // COIN, COUNTLVSTORY, _story, Lv_story05 as a reopened store holds them.
    std::vector<int> OnDisk() {
        std::string error;
        auto store = PrefsStore::Open(root + "/prefs.db", &error);
        EXPECT_NE(store, nullptr) << error;
        // The empty list is not among the allowed results, so a store that cannot be reopened also
        // fails the caller's check.
        if (!store) return {};
        return {store->GetInt("COIN"), store->GetInt("COUNTLVSTORY"), store->GetInt("_story"),
                store->GetInt("Lv_story05")};
    }

    // Handing out the next level takes the head of this list, StoryLv4, and leaves StoryLv9. The
    // file is compared as text, so spacing counts as well.
    static constexpr const char* kOldOrder = R"({"dataLiveStory":["StoryLv4","StoryLv9"]})";
    static constexpr const char* kNewOrder = R"({"dataLiveStory":["StoryLv9"]})";
};

TEST_F(LevelSaveWalkTest, EveryFailurePointLeavesOldOrNewValuesAndIsReported) {
    // The rows hold COIN, COUNTLVSTORY, _story and Lv_story05. A result such as {43, 4, 4, 0} is
    // absent because it would mean that one flush had saved just a part of its keys.
    const std::set<std::vector<int>> allowed = {
        {33, 4, 4, 0},  // nothing of the level saved
        {43, 5, 4, 0},  // the verdict saved, the hand-out not
        {43, 5, 5, 1},  // everything saved
    };
    // A dry run counts the operations of the sequence.
    SaveFaults::Clear();
    SaveSequence();
    ASSERT_EQ(OnDisk(), (std::vector<int>{43, 5, 5, 1}));
    ASSERT_EQ(ReadFile("StoryLv.txt"), kNewOrder);
    // The loop below indexes this array with int(op), so its order has to match the values of the
    // SaveOp enum.
    int counts[3] = {SaveFaults::Count(SaveOp::Write), SaveFaults::Count(SaveOp::Sync),
                     SaveFaults::Count(SaveOp::Rename)};
    // These minimums keep the walk from passing with nothing to do: if the operations were not
    // counted, the loops below would run few rounds or none.
    ASSERT_GT(counts[0], 3);
    ASSERT_GT(counts[1], 3);
    ASSERT_GT(counts[2], 1);

    int points = 0;
    for (SaveOp op : {SaveOp::Write, SaveOp::Sync, SaveOp::Rename}) {
        for (int nth = 1; nth <= counts[int(op)]; ++nth) {
            SCOPED_TRACE("failing op " + std::to_string(int(op)) + " #" + std::to_string(nth));
            Prepare();
            // Armed after Prepare, so `nth` counts the same operations as the dry run did,
            // starting with the first one of the sequence.
            SaveFaults::FailAt(op, nth);
            SaveSequence();
            // One injected fault proves that the sequence got as far as operation `nth` and failed
            // there once. Zero would mean that this round tested nothing.
            ASSERT_EQ(SaveFaults::Injected(), 1);
            EXPECT_FALSE(engine->log().Errors().empty()) << "the failure was not reported";

            SaveFaults::Clear();
            EXPECT_EQ(allowed.count(OnDisk()), 1u) << "a mix of old and new values";
            auto order = ReadFile("StoryLv.txt");
            // A missing file equals neither text, so losing the play order altogether fails here
            // too.
            EXPECT_TRUE(order == kOldOrder || order == kNewOrder) << order.value_or("missing");
            EXPECT_EQ(FilesStartingWith(root + "/SaveData", "StoryLv.txt.tmp").size(), 0u);

            // With room again the next flush brings every key to its new value.
            EXPECT_TRUE(prefs().Flush());
            EXPECT_FALSE(prefs().saveFailing());
            EXPECT_EQ(OnDisk(), (std::vector<int>{43, 5, 5, 1}));
            ++points;
        }
    }
    EXPECT_EQ(points, counts[0] + counts[1] + counts[2]);
}

// ---- the simulator ----------------------------------------------------------------------

class SimSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempDir("pelmora-sim-saves");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // A mounted folder cannot be removed, so the unmount has to come first. The flag is set
        // only after a mount succeeded, which leaves the other tests' plain folders alone.
        if (mounted_) ::umount(dir_.c_str());
        fs::remove_all(dir_);
    }
    SimResult FirstSession() {
        // The command passes through a shell, so the single quotes keep a path with spaces in one
        // piece.
        return RunSim("play --data-dir '" + dir_ +
                      "' --script '" PELMORA_SOURCE_DIR "/tests/data/fresh_install.script'");
    }
    // Lists the saved keys through a separate run of the simulator, so two listings can be
    // compared as text before and after a failing session.
    std::string Keys() { return RunSim("prefs --data-dir '" + dir_ + "'").out; }

    std::string dir_;
    bool mounted_ = false;
};

TEST_F(SimSaveTest, ASessionWhoseSavesFailExitsNonZeroAndLosesNothingSaved) {
    SimResult first = FirstSession();
    ASSERT_EQ(first.status, 0) << first.out;
    std::string saved = Keys();
    // Makes sure that the listing holds real keys; otherwise two equal error texts could satisfy
    // the comparison at the end.
    ASSERT_NE(saved.find("COIN = "), std::string::npos) << saved;

    // The simulator is a process of its own and does not see the faults armed in this one, so the
    // fault travels as a setting. write:1+ fails its writes from the first one on.
    SimResult failing = RunSim("run Main --seconds 3 --set COIN=500 --data-dir '" + dir_ +
                               "' --setting debugSaveFault=write:1+");
    EXPECT_NE(failing.status, 0) << failing.out;
    EXPECT_NE(failing.out.find("progress could not be saved"), std::string::npos) << failing.out;
    EXPECT_EQ(Keys(), saved);
}

// The real thing on a tiny file system, where the machine lets a test mount one.
TEST_F(SimSaveTest, AFullDiskIsAFailedSessionNotALostOne) {
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    mounted_ = true;
    SimResult first = FirstSession();
    ASSERT_EQ(first.status, 0) << first.out;
    std::string saved = Keys();
    {
        // Fill what is left of the disk.
        std::ofstream filler(dir_ + "/filler", std::ios::binary);
        std::string block(4096, '\0');
        // 64 blocks of 4096 bytes are 256 KiB, the full size of the file system, so the loop can
        // use up whatever the first session left. It stops at the first write that fails, and the
        // enclosing braces close the file before the next session starts.
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    SimResult full = RunSim("run Main --seconds 3 --set COIN=500 --data-dir '" + dir_ + "'");
    EXPECT_NE(full.status, 0) << full.out;
    EXPECT_NE(full.out.find("progress could not be saved"), std::string::npos) << full.out;
    // Room is made before reading back, so that the listing itself does not run on a full disk.
    fs::remove(dir_ + "/filler");
    EXPECT_EQ(Keys(), saved);
}

// The syncs a command made, counted by strace; -1 when strace could not run it.
int SyncCalls(const std::string& env, const std::string& args, const std::string& dir) {
    // The counts are written beside the data and temporary folders, not inside them, since the
    // caller checks that the temporary folder ends up empty.
    const std::string counts = dir + "/syncs.txt";
    // The leak checker of a sanitizer build cannot run under ptrace: it is turned off here.
    SimResult r = RunSim(
        args, env + " ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -qq -c -o '" +
                  counts + "' -e trace=fsync,fdatasync ");
    // -1 fails both of the caller's checks, "more than 0" and "equal to 0", so a command that did
    // not run cannot pass for one without syncs.
    if (r.status != 0) return -1;
    std::ifstream in(counts);
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double percent, seconds, usecs;
        int n;
        std::string name;
        // A row reads percent, seconds, microseconds per call, calls: "60.00 0.000300 100 3 fsync"
        // adds 3. The heading and the dashed rules do not parse as numbers and drop out. The total
        // row is skipped because it would count the calls twice.
        if (words >> percent >> seconds >> usecs >> n && line.find("total") == std::string::npos)
            calls += n;
    }
    return calls;
}

// A real data folder keeps every sync of its saves; the temporary folder of a run without one
// makes none and is gone once the run ends.
TEST_F(SimSaveTest, OnlyTheRunsOwnTemporaryFolderSkipsSyncsAndItIsRemovedAtExit) {
    // Two probes are needed: strace may be installed and still be forbidden to trace, as in some
    // containers.
    if (std::system("command -v strace >/dev/null 2>&1") != 0 ||
        std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string tmp = dir_ + "/tmp", data = dir_ + "/data";
    fs::create_directories(tmp);
    const std::string run = "run StoryLv1 --seconds 2 --set COIN=7";
    // This run also shows that the counting works; without a result above 0 here, the 0 expected
    // on the next line would prove little.
    EXPECT_GT(SyncCalls("", run + " --data-dir '" + data + "'", dir_), 0);
    EXPECT_EQ(SyncCalls("TMPDIR='" + tmp + "'", run, dir_), 0);
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary data folder was left behind";
    // The environment text is put straight in front of the command, so it needs its own trailing
    // space here; SyncCalls adds one itself.
    SimResult levels = RunSim("levels --mode story --level 1", "TMPDIR='" + tmp + "' ");
    EXPECT_EQ(levels.status, 0) << levels.out;
    EXPECT_TRUE(fs::is_empty(tmp)) << "the level report left a data folder behind";
}

}  // namespace
}  // namespace pelmora::testing
