// Tests for the remote configuration over HTTP: the provider against a real server on
// 127.0.0.1 (answers only on the frame loop, failures, the body cap, a silent server), and the
// remote configuration component fetching through it: the first arrival's key balance, hostile
// documents, every file of the JSON test suite, and an offline start.
#include "platform/http_remote_config.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "game_state_fixture.h"
#include "platform/http.h"
#include "services/FibaseRemod.h"
#include "tests/realtime_wait.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

/// A server whose one document can be swapped between requests.
class DocumentServer {
  public:
    DocumentServer()
        : server_([this](const std::string&) {
              // Requests are answered off the test's thread, so the reply is copied out under the
              // same lock that Serve takes. A request sees either the old document or the new one,
              // never a mix.
              std::lock_guard<std::mutex> lock(mutex_);
              return reply_;
          }) {}
    void Serve(std::string body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = HttpReply{status, std::move(body), "application/json"};
    }
    std::string Url() const { return server_.Url("/tuning.json"); }
    int Requests() const { return server_.Requests(); }
    int Port() const { return server_.Port(); }

  private:
    std::mutex mutex_;
    HttpReply reply_;
    // Declared last on purpose: it is built after the mutex and the reply that its handler uses,
    // and destroyed before them.
    LocalHttpServer server_;
};

// ---- the provider on its own --------------------------------------------------------------

class HttpProviderTest : public GameStateTest {
  protected:
    /// Fetches once through `provider`, polling it from frames; returns the fetch result.
    RemoteFetchResult FetchOnce(HttpRemoteConfigProvider& provider) {
        // Stays empty until the callback runs, which tells "no answer yet" apart from an answer
        // that reports failure.
        std::optional<RemoteFetchResult> result;
        provider.Fetch(0, [&](const RemoteFetchResult& r) { result = r; });
        EXPECT_FALSE(result) << "answers wait for the frame loop";
        bool answered = RunUntil(*engine, [&] {
            // No component drives the provider here, so the wait itself has to poll it between
            // frames.
            provider.Poll();
            return result.has_value();
        });
        EXPECT_TRUE(answered) << "the fetch never answered";
        // An unanswered fetch gives a default result, so the caller's checks run on a real object
        // instead of an empty optional.
        return result.value_or(RemoteFetchResult{});
    }
    // The clock is a fixed "now", which makes LastFetchTime predictable.
    HttpRemoteConfigProvider Make(const std::string& url, HttpOptions options = {}) {
        return HttpRemoteConfigProvider(
            "pelmora_data", url, [] { return std::string("now"); }, options);
    }
};

TEST_F(HttpProviderTest, AFetchedDocumentIsServedOnlyAfterActivation) {
    DocumentServer server;
    server.Serve(R"({"coinFirtOpen":7})");
    HttpRemoteConfigProvider provider = Make(server.Url());
    provider.SetDefaults({{"pelmora_data", "{}"}});

    RemoteFetchResult r = FetchOnce(provider);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.status, RemoteFetchStatus::Success) << r.message;
    EXPECT_EQ(provider.LastFetchTime(), "now");
    EXPECT_EQ(provider.GetString("pelmora_data"), "{}") << "not active before Activate";

    bool activated = false;
    // Activation is answered from Poll as well, which is why the flag is still false on the next
    // line. The flag takes the callback's argument, so true means both that the callback ran and
    // that the values changed.
    provider.Activate([&](bool changed) { activated = changed; });
    EXPECT_FALSE(activated);
    provider.Poll();
    EXPECT_TRUE(activated);
    EXPECT_EQ(provider.GetString("pelmora_data"), R"({"coinFirtOpen":7})");
    EXPECT_EQ(provider.GetString("other"), "");
}

TEST_F(HttpProviderTest, FailedRequestsAreFailedFetchesAndKeepTheLastValues) {
    DocumentServer server;
    const int closedPort = [] {
        LocalHttpServer probe(nullptr);
        return probe.Port();
    }();  // bound, then released: nothing listens there now
    const struct {
        const char* name;
        int status;
        std::string body;
        std::string url;  // empty: the document server
        // A fragment that the failure message must contain, so a case cannot pass by failing for
        // another reason.
        const char* reason;
    } cases[] = {
        {"not found", 404, "{}", "", "status 404"},
        {"server error", 500, "{}", "", "status 500"},
        {"body over 64 KiB", 200, std::string(64 * 1024 + 1, ' '), "", "larger than 65536"},
        {"nobody listening", 200, "", "http://127.0.0.1:" + std::to_string(closedPort) + "/",
         "failed"},
        {"not http", 200, "", "ftp://127.0.0.1/x", "scheme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve(c.body, c.status);
        // A new provider for each case, so no value or status is left over from the one before.
        HttpRemoteConfigProvider provider = Make(c.url.empty() ? server.Url() : c.url);
        // No case serves this text, so reading it back shows that the default survived.
        provider.SetDefaults({{"pelmora_data", "built-in"}});
        RemoteFetchResult r = FetchOnce(provider);
        EXPECT_TRUE(r.completed);
        EXPECT_EQ(r.status, RemoteFetchStatus::Failure);
        EXPECT_EQ(provider.LastFetchStatus(), RemoteFetchStatus::Failure);
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        // Asks for activation even though the fetch failed: there must be nothing new to switch
        // to. The null callback is allowed here.
        provider.Activate(nullptr);
        provider.Poll();
        EXPECT_EQ(provider.GetString("pelmora_data"), "built-in");
    }
    // Exactly the cap still arrives.
    server.Serve(std::string(64 * 1024, ' '));
    // 65536 bytes pass where 65537 failed above. The body is nothing but spaces, which is not a
    // JSON document, so success here means the transfer worked and says nothing about the content.
    HttpRemoteConfigProvider provider = Make(server.Url());
    EXPECT_EQ(FetchOnce(provider).status, RemoteFetchStatus::Success);
}

TEST_F(HttpProviderTest, ASilentServerCostsOnlyTheReadTimeoutAndNeverAFrame) {
    LocalHttpServer slow([](const std::string&) {
        // The answer takes 300 ms against a read timeout of 100 ms, so the client has to give up
        // first. The limit of 0.25 s below lies between the two.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return HttpReply{200, "{}", "application/json"};
    });
    HttpOptions quick;
    quick.readTimeoutSeconds = 0.1;
    HttpRemoteConfigProvider provider = Make(slow.Url("/"), quick);
    auto start = std::chrono::steady_clock::now();
    std::optional<RemoteFetchResult> result;
    provider.Fetch(0, [&](const RemoteFetchResult& r) { result = r; });
    double longestFrame = 0;
    ASSERT_TRUE(RunUntil(*engine, [&] {
        // Times Poll alone, not the whole frame, since Poll is where a blocking request would
        // show.
        auto t0 = std::chrono::steady_clock::now();
        provider.Poll();
        longestFrame =
            std::max(longestFrame,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        return result.has_value();
    }));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result->status, RemoteFetchStatus::Failure);
    EXPECT_LT(took, 0.25) << "the read timeout ends the request";
    EXPECT_LT(longestFrame, 0.05) << "the request runs off the frame loop";

    // A provider dropped mid-request (its scene unloads) does not wait for the answer.
    auto dropStart = std::chrono::steady_clock::now();
    {
        // Made with the default options, so the short timeout set above cannot be what ends this
        // request. The 20 ms pause gives it time to start, and the 0.1 s limit is well under the
        // server's 300 ms.
        HttpRemoteConfigProvider dropped = Make(slow.Url("/"));
        dropped.Fetch(0, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - dropStart).count(),
              0.1);
}

// ---- the remote configuration component over HTTP --------------------------------------------

class HttpRemoteConfigTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        // Both settings have to be in place before Boot loads the component that fetches.
        engine->settings().Set("remoteConfigService", "http");
        engine->settings().Set("remoteConfigUrl", server.Url());
        std::string why;
        // Builds a provider only to look at its type, then discards it. Skipping inside SetUp also
        // keeps the test body from running.
        if (!dynamic_cast<HttpRemoteConfigProvider*>(
                MakeRemoteConfigProvider(*engine, "pelmora_data", &why).get()))
            GTEST_SKIP() << "remoteConfigService \"http\" does not pick the HTTP provider yet: "
                         << why;
    }
    /// Starts the catalogue and the remote configuration component and runs until the
    /// document has been read (or the fetch has visibly ended without one).
    bool Boot(bool expectRead = true) {
        prefs().SetInt("IS_NEW", 1);  // keep the first-open routine out of these tests
        LoadScene(json::array({CatalogueObject(),
                               {{"name", "Remote"}, {"components", {{{"type", "FibaseRemod"}}}}}}));
        // Without an expected document there is no log line to wait for, so this path runs for a
        // fixed time and reports success. The caller checks the outcome itself.
        if (!expectRead) {
            engine->RunFor(0.3);
            return true;
        }
        // Only lines logged after this point count. A test that boots twice still has the "----"
        // of its first start in the log, and that would end the second wait at once.
        size_t lines = engine->log().Lines().size();
        return RunUntil(*engine, [&] {
            const auto& all = engine->log().Lines();
            for (size_t i = lines; i < all.size(); ++i)
                if (all[i].text.starts_with("----") ||
                    all[i].text.find("FetchComplete was unsuccessful") != std::string::npos)
                    return true;
            return false;
        });
    }
    FibaseRemod& Remote() { return *FibaseRemod::instance; }
    /// The record is sound: it round-trips and names only real, distinct story levels.
    static void ExpectSound(const ApiLoadForPelmora& r) {
        std::vector<std::string> problems;
        // Reads the record's own output back through the parser. A value that the parser would
        // refuse shows up as a problem, and one that it changes shows up as different text.
        ApiLoadForPelmora again =
            ApiLoadForPelmora::FromJson(json::parse(r.ToJson()), "round trip", &problems);
        // The message is evaluated only when the check fails, so problems[0] is never read from an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems[0];
        EXPECT_EQ(again.ToJson(), r.ToJson());
        std::set<int> seen;
        for (int n : r.levelLoadStory) {
            EXPECT_TRUE(n >= 1 && n <= 60) << n;
            // insert reports false for a number already in the set, so a list such as 1,2,3,4,5,5
            // fails at the second 5.
            EXPECT_TRUE(seen.insert(n).second) << n;
        }
        EXPECT_TRUE(r.coutCheckAdsNull >= 0 && r.coutCheckAdsNull <= 2);
    }

    // A member of the fixture, so it is already listening when SetUp needs its address.
    DocumentServer server;
};

TEST_F(HttpRemoteConfigTest, FirstLaunchOnlineSetsTheBalanceOnce) {
    prefs().SetInt("COIN", 3);
    server.Serve(R"({"coinFirtOpen":40,"timeShowAd":30,"timeDowKey":0.5})");
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(engine->log().Contains("Fetching data..."));
    EXPECT_EQ(Remote().dataConfig.coinFirtOpen, 40);
    EXPECT_EQ(Remote().dataConfig.timeShowAd, 30);
    EXPECT_FLOAT_EQ(Remote().dataConfig.timeDowKey, 0.5f);
    // The fetched amount replaces the balance and is not added to it: 3 becomes 40, not 43.
    EXPECT_EQ(prefs().GetInt("COIN"), 40);
    EXPECT_EQ(prefs().GetInt("IS_FIRST_Play"), 1);

    prefs().SetInt("COIN", 12);
    // IS_FIRST_Play is now 1, so the new 99 must reach the record while the balance stays at 12.
    server.Serve(R"({"coinFirtOpen":99})");
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Remote().dataConfig.coinFirtOpen, 99);
    EXPECT_EQ(prefs().GetInt("COIN"), 12) << "later launches leave the balance alone";
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(HttpRemoteConfigTest, HostileDocumentsLeaveTheRecordSound) {
    const std::string opening = "[1,2,3,4,5,6]";
    const struct {
        const char* name;
        std::string body;
        int status;
        // Zero in this column or the next means the field kept its built-in value. Bad fields are
        // dropped one at a time: "wrong types" loses coinFirtOpen but still takes timeShowAd 30. A
        // document that cannot be parsed, or does not arrive, changes nothing.
        int coin;             // expected coinFirtOpen afterwards
        int timeShowAd;       // expected timeShowAd afterwards
        // The list is taken whole or not at all. One level that is out of range, repeated or not a
        // number rejects all six, while coinFirtOpen 5 from the same document still counts.
        bool handsOverStory;  // the catalogue receives levelLoadStory
    } cases[] = {
        {"oversized", "{\"coinFirtOpen\":5,\"pad\":\"" + std::string(70000, 'x') + "\"}", 200, 0, 0,
         false},
        {"truncated", R"({"coinFirtOpen":5,"timeShowAd":)", 200, 0, 0, false},
        {"an array", R"([{"coinFirtOpen":5}])", 200, 0, 0, false},
        {"a string", R"("coinFirtOpen")", 200, 0, 0, false},
        {"null", "null", 200, 0, 0, false},
        {"empty body", "", 200, 0, 0, false},
        {"not UTF-8", "{\"coinFirtOpen\":5,\"x\":\"\xff\xfe\"}", 200, 0, 0, false},
        {"wrong types", R"({"coinFirtOpen":"5","timeShowAd":30,"isShowAdsAOP":1,"timeDowKey":"x"})",
         200, 0, 30, false},
        {"fraction and overflow", R"({"coinFirtOpen":2.5,"timeShowAd":99999999999999})", 200, 0, 0,
         false},
        {"negative amount", R"({"coinFirtOpen":-40,"timeShowAd":12})", 200, 0, 12, false},
        {"story level 0", R"({"coinFirtOpen":5,"levelLoadStory":[0,1,2,3,4,5]})", 200, 5, 0, false},
        {"story level 61", R"({"coinFirtOpen":5,"levelLoadStory":[1,2,3,4,5,61]})", 200, 5, 0,
         false},
        {"story level repeated", R"({"coinFirtOpen":5,"levelLoadStory":[1,2,3,4,5,5]})", 200, 5, 0,
         false},
        {"story levels not numbers",
         R"({"coinFirtOpen":5,"levelLoadStory":["StoryLv1",2,3,4,5,6]})", 200, 5, 0, false},
        {"story levels an object", R"({"coinFirtOpen":5,"levelLoadStory":{"a":1}})", 200, 5, 0,
         false},
        {"huge story level", R"({"levelLoadStory":[1,2,3,4,5,18446744073709551615]})", 200, 0, 0,
         false},
        {"sound opening", R"({"coinFirtOpen":5,"levelLoadStory":)" + opening + "}", 200, 5, 0,
         true},
        {"server error", R"({"coinFirtOpen":5})", 503, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case on a new engine, so a value from the previous document cannot pass for
        // this one's. The two settings belong to the engine and must be set again.
        MakeEngine();
        engine->settings().Set("remoteConfigService", "http");
        engine->settings().Set("remoteConfigUrl", server.Url());
        prefs().SetInt("COIN", 3);
        server.Serve(c.body, c.status);
        ASSERT_TRUE(Boot());
        // Leaves a few frames after the document is read before the catalogue's list is checked.
        engine->RunFor(0.1);
        const ApiLoadForPelmora& r = Remote().dataConfig;
        ExpectSound(r);
        EXPECT_EQ(r.coinFirtOpen, c.coin);
        EXPECT_EQ(r.timeShowAd, c.timeShowAd);
        std::vector<int> handed = Catalogue()->setListLevelSroyFistOpen;
        if (c.handsOverStory) {
            // dump() writes no spaces, so the list can be compared directly with the text that was
            // served.
            EXPECT_EQ(json(handed).dump(), opening);
        } else {
            EXPECT_NE(json(handed).dump(), opening);
        }
        // Checked in both branches: whatever list the catalogue ends up with must name levels from
        // 1 to 60.
        for (int n : handed) EXPECT_TRUE(n >= 1 && n <= 60) << n;
    }
}

TEST_F(HttpRemoteConfigTest, EveryJsonTestSuiteFileNeitherCrashesNorHangs) {
    std::filesystem::path dir =
        std::string(PELMORA_SOURCE_DIR) + "/../shared/testdata/jsontestsuite";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) GTEST_SKIP() << dir << " is missing";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified, and sorting gives the same sequence on every run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    prefs().SetInt("IS_FIRST_Play", 1);  // the balance is not what this test watches
    int read = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // Binary mode passes the bytes on unchanged, including those that are not valid text.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        server.Serve(text.str());
        // Either outcome in the log will do, a document read or a failed fetch. Only a start that
        // reaches neither fails here.
        ASSERT_TRUE(Boot()) << "the game waited for ever";
        ExpectSound(Remote().dataConfig);
        // Counts the files that got as far as being read. Without the final check on this number,
        // the test would also pass if every fetch failed.
        read += engine->log().Contains("----") ? 1 : 0;
        // Cleared only after the check above, so that the next file is judged by its own lines.
        engine->log().Clear();
    }
    EXPECT_GT(read, 0);
}

TEST_F(HttpRemoteConfigTest, OfflineKeepsTheBuiltInRecordAndAsksNothing) {
    // Set before Boot, because the component looks at the network when it starts.
    device->networkReachable = false;
    // These values differ from the built-in record, so a fetch that slipped through would show in
    // it as well as in the request count.
    server.Serve(R"({"coinFirtOpen":40,"timeShowAd":30})");
    ASSERT_TRUE(Boot(/*expectRead*/ false));
    engine->RunFor(1);
    EXPECT_TRUE(engine->log().Contains(" No Fetch!! Check internet connection!"));
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Remote().dataConfig.ToJson(), ApiLoadForPelmora::BuiltIn(*engine).ToJson());
    // The flag stays at 0, so an offline start does not use up the one-time balance.
    EXPECT_EQ(prefs().GetInt("IS_FIRST_Play"), 0);
}

}  // namespace
}  // namespace pelmora::testing
