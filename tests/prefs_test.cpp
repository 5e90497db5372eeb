// Tests for PrefsStore: read semantics, flush and reopen, and crash safety under SIGKILL.
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// Checks PrefsStore twice over: in memory for what reads, writes and the sorted listing return,
// and on disk for what outlives a flush, an abandoned store, a destructor and SIGKILL. The fixture
// gives each file test its own temporary folder, and stores opened one after another share path_,
// so state passes between them only through the disk. FillReadFixture and CheckReads belong
// together: the same table is checked against a memory store and against a reopened one. The last
// test forks real processes, because only a kill from outside can stop a flush halfway.
class PrefsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer;
        // afterwards `pattern` itself holds the name of the created folder.
        std::string pattern = (fs::temp_directory_path() / "pelmora-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Nothing here creates the "store" folder, so opening and flushing have to cope with a
        // missing parent.
        path_ = dir_ + "/store/prefs.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. After a failed open the caller receives null.
    std::unique_ptr<PrefsStore> OpenOrFail() {
        std::string error;
        auto store = PrefsStore::Open(path_, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    std::string dir_;
    std::string path_;
};

// One row per key: what each typed read returns for the same store contents.
struct ReadCase {
    const char* key;
    int asInt;
    // Tells a stored zero from no usable value: "ZERO" gives 0 for both int reads, while "MISSING"
    // gives 0 and then -1.
    int asIntFallback;  // GetInt(key, -1)
    float asFloat;
    std::string asString;  // GetString(key, "fb")
    bool present;
};

// Keys and values must match the rows of CheckReads. A test may add further keys, as long as they
// are none of the names in that table.
void FillReadFixture(PrefsStore& store) {
    store.SetInt("COIN", 42);
    store.SetInt("ZERO", 0);
    store.SetFloat("TIME_PLAYED", 12.5f);
    store.SetString("name", "Ana");
}

void CheckReads(const PrefsStore& store) {
    const ReadCase cases[] = {
        {"COIN", 42, 42, 0.0f, "fb", true},
        {"ZERO", 0, 0, 0.0f, "fb", true},  // present-but-zero is not the fallback
        {"TIME_PLAYED", 0, -1, 12.5f, "fb", true},
        {"name", 0, -1, 0.0f, "Ana", true},
        {"MISSING", 0, -1, 0.0f, "fb", false},
        {"coin", 0, -1, 0.0f, "fb", false},  // keys are case-sensitive
        {"", 0, -1, 0.0f, "fb", false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"");
        EXPECT_EQ(store.GetInt(c.key), c.asInt);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asIntFallback);
        // Exact comparison is sound here: 12.5 and 0 have exact binary forms, so no tolerance is
        // needed.
        EXPECT_EQ(store.GetFloat(c.key), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "fb"), c.asString);
        EXPECT_EQ(store.HasKey(c.key), c.present);
    }
}

TEST(PrefsStore, TypedReadsAbsentFallbackAndMismatch) {
    auto store = PrefsStore::InMemory();
    FillReadFixture(*store);
    CheckReads(*store);
    // A read of the wrong kind does not convert: the int 42 comes back as no string at all, not as
    // "42".
    EXPECT_EQ(store->GetString("COIN"), "");
    EXPECT_EQ(store->GetFloat("MISSING", 2.5f), 2.5f);
}

TEST(PrefsStore, WritesAreVisibleAtOnceAndReplaceTheKind) {
    auto store = PrefsStore::InMemory();
    store->SetInt("K", 1);
    EXPECT_EQ(store->GetInt("K"), 1);
    store->SetFloat("K", 0.25f);
    // A key holds one value of one kind. Once the float is written the old 1 is gone, and 0.25 is
    // not truncated to 0, so the caller's -7 comes back.
    EXPECT_EQ(store->GetInt("K", -7), -7);
    EXPECT_EQ(store->GetFloat("K"), 0.25f);
    store->SetString("K", "s");
    EXPECT_EQ(store->GetFloat("K", 9.0f), 9.0f);
    EXPECT_EQ(store->GetString("K"), "s");
    // Three writes of three kinds under one name still make a single entry.
    ASSERT_EQ(store->Entries().size(), 1u);

    store->SetInt("other", 3);
    store->DeleteKey("K");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("K"));
    EXPECT_EQ(store->GetInt("other"), 3);
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    // A store with no file behind it still reports a flush as successful.
    EXPECT_TRUE(store->Flush());
}

// The keys go in as b, a, B, c, A and must come out as A, B, a, b, c: the order is by character
// code, so capitals precede small letters.
TEST(PrefsStore, EntriesAreSortedByKeyWithRoundTrippingText) {
    auto store = PrefsStore::InMemory();
    store->SetFloat("b", 0.1f);
    store->SetInt("a", -5);
    store->SetString("B", "two words");
    store->SetFloat("c", 16777216.0f);
    store->SetInt("A", INT_MIN);

    struct Expected {
        const char* key;
        PrefsStore::Entry::Kind kind;
        const char* text;
    };
    const Expected expected[] = {
        {"A", PrefsStore::Entry::Kind::Int, "-2147483648"},
        {"B", PrefsStore::Entry::Kind::String, "two words"},
        {"a", PrefsStore::Entry::Kind::Int, "-5"},
        {"b", PrefsStore::Entry::Kind::Float, "0.100000001"},
        {"c", PrefsStore::Entry::Kind::Float, "16777216"},
    };
    auto entries = store->Entries();
    // Fatal on purpose: with a differing count the loop below would index past the end of
    // `expected`.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t n = 0; n < entries.size(); ++n) {
        SCOPED_TRACE(expected[n].key);
        EXPECT_EQ(entries[n].key, expected[n].key);
        EXPECT_EQ(entries[n].kind, expected[n].kind);
        EXPECT_EQ(entries[n].ValueText(), expected[n].text);
        if (entries[n].kind == PrefsStore::Entry::Kind::Float) {
            // Nine significant digits are enough to restore any float exactly, which is why 0.1f
            // is listed as 0.100000001 and not as 0.1.
            EXPECT_EQ(std::strtof(entries[n].ValueText().c_str(), nullptr), entries[n].f);
        }
    }
}

TEST_F(PrefsFileTest, ReopenAfterFlushKeepsEveryValueExactly) {
    std::vector<PrefsStore::Entry> before;
    {
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        FillReadFixture(*store);
        store->SetInt("max", INT_MAX);
        store->SetInt("min", INT_MIN);
        store->SetFloat("tenth", 0.1f);
        // Lies below the smallest normal float, about 1.18e-38, so a store that rounds such values
        // to zero would fail here.
        store->SetFloat("tiny", 1e-40f);  // subnormal
        store->SetString("empty", "");
        // A hex escape swallows every hex digit that follows it. The "o" after \xa3 is not one, so
        // the literal can be written without a break.
        store->SetString("utf8", "S\xc3\xa3o Paulo \xe2\x9c\x93");
        // The length 3 is needed: built from the bare literal, the string would end at the zero
        // byte and hold only "a".
        store->SetString("nul", std::string("a\0b", 3));
        std::string error;
        ASSERT_TRUE(store->Flush(&error)) << error;
        before = store->Entries();
    }
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    CheckReads(*store);
    auto after = store->Entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < after.size(); ++n) {
        SCOPED_TRACE(before[n].key);
        EXPECT_EQ(after[n].key, before[n].key);
        EXPECT_EQ(after[n].kind, before[n].kind);
        // All three value fields are compared whatever the kind, so the fields an entry does not
        // use must come back the same too.
        EXPECT_EQ(after[n].i, before[n].i);
        EXPECT_EQ(after[n].f, before[n].f);
        EXPECT_EQ(after[n].s, before[n].s);
    }
}

TEST_F(PrefsFileTest, ChangesWithoutFlushAreLostInACrash) {
    {
        auto store = OpenOrFail();
        ASSERT_NE(store, nullptr);
        store->SetInt("COIN", 10);
        store->SetInt("kept", 1);
        ASSERT_TRUE(store->Flush());
        store->SetInt("COIN", 99);             // changed after the flush
        store->SetInt("new", 5);               // created after the flush
        store->DeleteKey("kept");              // deleted after the flush
        // Must come before the scope ends, since the destructor of a store that was not abandoned
        // would flush the 99 to disk.
        store->AbandonWithoutFlush();          // the process dies here
        EXPECT_EQ(store->GetInt("COIN"), 99);  // the running copy is unaffected
        EXPECT_FALSE(store->Flush());
    }
    auto store = OpenOrFail();
    ASSERT_NE(store, nullptr);
    // A change, a creation and a deletion made after the flush are each undone: 10 and not 99, no
    // "new", and "kept" back at 1.
    EXPECT_EQ(store->GetInt("COIN"), 10);
    EXPECT_FALSE(store->HasKey("new"));
    EXPECT_EQ(store->GetInt("kept"), 1);
}

TEST_F(PrefsFileTest, DestructorFlushesPendingChanges) {
    // The temporary store dies at the end of this statement, so its destructor has written the
    // file before the next line opens it again.
    OpenOrFail()->SetInt("COUNT_OPEN", 3);
    EXPECT_EQ(OpenOrFail()->GetInt("COUNT_OPEN"), 3);
}

TEST_F(PrefsFileTest, DeletesReachTheDisk) {
    {
        auto store = OpenOrFail();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Flush());
        // The second flush carries nothing but a removal, so a store that saved only written keys
        // would bring "a" back.
        store->DeleteKey("a");
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = OpenOrFail();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        store->DeleteAll();
        store->SetInt("d", 4);  // written after the clear, so it survives it
        ASSERT_TRUE(store->Flush());
    }
    // `auto` makes a copy of the list, which therefore outlives the temporary store it came from.
    auto entries = OpenOrFail()->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "d");
}

TEST_F(PrefsFileTest, FlushWithNothingChangedLeavesTheFileAlone) {
    auto store = OpenOrFail();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    // The word `struct` is required, because stat is also the name of a function.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    // Gives the clock behind file times a chance to move on, so that a rewrite would show as a
    // different time.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(store->Flush());
    store->SetInt("a", 1);
    store->DeleteKey("never-there");
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(PrefsFileTest, OpenRefusesAPathItCannotOpenAndLeavesItAlone) {
    // A folder where the file should be is not a damaged store: nothing is moved or created.
    std::string path = dir_ + "/folder";
    fs::create_directories(path);
    std::string error;
    EXPECT_EQ(PrefsStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(path));
    // Exactly one item in dir_, the folder itself, means that no renamed copy and no new file was
    // left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A child process flushes rounds of 200 keys that all hold the round number, as fast as it
// can, and is killed with SIGKILL at random moments. After every kill the store must hold one
// complete round: every key equal to "round".
TEST_F(PrefsFileTest, SigkillDuringFlushNeverLeavesAMixOfRounds) {
    constexpr int kKeys = 200;
    constexpr int kKills = 20;
    // The fixed seed repeats the same series of delays on each run, though where a kill lands
    // still depends on scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMs(0, 30);
    int lastRound = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        // The child writes one byte here once its store is open, so the random delay starts from
        // that point and not from the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto store = PrefsStore::Open(path_, nullptr);
            if (!store) ::_exit(2);
            // Each child counts on from the round its predecessor left on disk, which lets the
            // parent demand that rounds never go down.
            int round = store->GetInt("round");
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
            for (;;) {
                ++round;
                for (int k = 0; k < kKeys; ++k) store->SetInt("k" + std::to_string(k), round);
                store->SetInt("round", round);
                if (!store->Flush()) ::_exit(4);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child exits early this read returns 0
        // instead of blocking forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "child could not open the store";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the store is opened again, and also clears
        // its process entry.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own with status " << status;

        std::string error;
        auto store = PrefsStore::Open(path_, &error);
        ASSERT_NE(store, nullptr) << "after kill " << kill << ": " << error;
        int round = store->GetInt("round");
        ASSERT_GE(round, lastRound) << "a completed flush was lost";
        lastRound = round;
        // A kill before the first completed flush is legitimate, but then the store must be wholly
        // empty and not hold part of round 1.
        if (round == 0) {
            EXPECT_TRUE(store->Entries().empty());
            continue;
        }
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store->GetInt("k" + std::to_string(k)), round)
                << "after kill " << kill << ", key k" << k;
        // 200 numbered keys plus "round" itself make 201.
        EXPECT_EQ(store->Entries().size(), static_cast<size_t>(kKeys + 1));
    }
    EXPECT_GT(lastRound, 0) << "no flush completed before any kill: the test proved nothing";
}

}  // namespace
}  // namespace pelmora
