// The ad and leaderboard overlays: taps on a full-screen ad, the consent dialog and the
// leaderboard screen go to the overlay and nothing behind it, a rewarded video closed before
// its countdown ends pays nothing; and in the real window (under Xvfb) the locked domino mode
// opens with a rewarded video watched to its end, never with one closed early.
#include "platform/overlays.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game_state_fixture.h"
#include "platform/ad_network.h"
#include "platform/leaderboards.h"
#include "platform/ui.h"
#include "tests/xvfb.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

class OverlaysTest : public GameStateTest {
  protected:
    void SetUp() override {
        GameStateTest::SetUp();
        engine->settings().SetJson("adsAutoComplete", false);
        // A full-screen button behind every overlay: it must never get a tap while one is up.
        LoadScene(nlohmann::json::parse(R"([
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Behind", "position": [540, 960, 0],
               "components": [{"type": "UiRect", "size": [1080, 1920]}, {"type": "Image"},
                              {"type": "Button"}]}]}])"));
        Button* b = engine->Find("Canvas/Behind")->GetComponent<Button>();
        b->onClick.AddListener([this] { ++behindTaps; });
    }
    LocalAdNetwork& Primary() { return LocalAdNetwork::Get(*engine, "primary"); }
    /// Loads and shows a full-screen ad of `format`; the result arrives in `result`.
    void ShowAd(AdFormat format) {
        AdId id = 0;
        Primary().Load(format, "local/unit", [&](AdId got, const std::string&) { id = got; });
        Run(1.2);
        ASSERT_NE(id, 0);
        Primary().Show(id, [this](AdShowResult r) { result = r; });
        ASSERT_TRUE(Primary().Showing());
    }
    OverlayLayout Layout() { return OverlayLayout::For(ScreenOf(*engine)); }

    int behindTaps = 0;
    std::optional<AdShowResult> result;
};

TEST_F(OverlaysTest, AdControlsTakeTapsAndARewardedVideoClosedEarlyPaysNothing) {
    struct Case {
        const char* name;
        AdFormat format;
        double watch;  // seconds before the close control is tapped (the ad lasts 2 s)
        AdShowResult expected;
        OverlayKind kind;
    };
    const Case cases[] = {
        {"rewarded closed early", AdFormat::Rewarded, 0.5, AdShowResult::Skipped,
         OverlayKind::RewardedVideo},
        {"rewarded watched to the end", AdFormat::Rewarded, 2.2, AdShowResult::Completed,
         OverlayKind::RewardedVideo},
        {"interstitial closed at once", AdFormat::Interstitial, 0.1, AdShowResult::Completed,
         OverlayKind::HouseAd},
        {"app-open closed", AdFormat::AppOpen, 1, AdShowResult::Completed, OverlayKind::HouseAd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result.reset();
        ShowAd(c.format);
        EXPECT_EQ(TopOverlay(*engine).kind, c.kind);
        Run(c.watch);
        // Headless auto-complete is off: the ad is still up, waiting for the player.
        ASSERT_TRUE(Primary().Showing());
        // A tap anywhere but the close control stays on the overlay.
        EXPECT_TRUE(OverlayTapAtScreen(*engine, {540, 960}));
        Run(0.05);
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(OverlayTapAtScreen(*engine, Layout().close.Centre()));
        Run(0.05);
        EXPECT_FALSE(Primary().Showing());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        // With nothing up the overlays let the tap through to the UI.
        EXPECT_FALSE(OverlayTapAtScreen(*engine, {540, 960}));
    }
    EXPECT_EQ(behindTaps, 0);
}

TEST_F(OverlaysTest, ConsentDialogAndLeaderboardScreenCloseOnlyFromTheirControls) {
    engine->settings().SetJson("adsConsentRequired", true);
    std::optional<std::string> dismissed;
    Primary().config().consentRequired = true;
    Primary().LoadConsentForm([](const std::string&) {});
    Run(1.2);
    Primary().ShowConsentForm([&](const std::string& e) { dismissed = e; });
    ASSERT_EQ(TopOverlay(*engine).kind, OverlayKind::ConsentForm);
    OverlayLayout l = Layout();
    // The dialog's body and the close corner of an ad do nothing to the form.
    EXPECT_TRUE(OverlayTapAtScreen(*engine, l.dialog.Centre()));
    EXPECT_TRUE(OverlayTapAtScreen(*engine, l.close.Centre()));
    Run(0.1);
    EXPECT_FALSE(dismissed.has_value());
    EXPECT_TRUE(OverlayTapAtScreen(*engine, l.decline.Centre()));
    Run(0.1);
    ASSERT_TRUE(dismissed.has_value());
    EXPECT_EQ(*dismissed, "");
    EXPECT_TRUE(engine->log().Contains("Consent form: declined"));

    LocalLeaderboardService& boards = LocalLeaderboardService::Get(*engine);
    boards.ShowLeaderboardUI();
    ASSERT_EQ(TopOverlay(*engine).kind, OverlayKind::Leaderboard);
    EXPECT_TRUE(OverlayTapAtScreen(*engine, {540, 960}));
    EXPECT_TRUE(boards.ScreenShowing());
    EXPECT_TRUE(OverlayTapAtScreen(*engine, l.close.Centre()));
    EXPECT_FALSE(boards.ScreenShowing());
    EXPECT_EQ(behindTaps, 0);
    // With every overlay gone a tap reaches the button behind.
    EXPECT_FALSE(OverlayTapAtScreen(*engine, {540, 960}));
    EXPECT_TRUE(UiInput::TapAtScreen(*engine, {540, 960}));
    EXPECT_EQ(behindTaps, 1);
}

// ---- the real window -------------------------------------------------------------------------

std::string WindowBinary() {
#ifdef PELMORA_WINDOW_PATH
    return PELMORA_WINDOW_PATH;
#else
    return (fs::path(PELMORA_SIM_PATH).parent_path() / "pelmora").string();
#endif
}

struct WindowRun {
    int status = -1;
    std::string output;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
    int width = 0, height = 0;
};

/// Runs the window app (a small window: less to draw) on `script` under Xvfb with the domino unlock
/// by video on; the BMP screenshot taken when the script ends is read back.
WindowRun RunWindow(const std::string& name, const std::string& script) {
    WindowRun r;
    fs::path dir =
        fs::temp_directory_path() / ("pelmora-overlays-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    std::string shot = (dir / "shot.bmp").string();
    std::string cmd = kXvfbRun + "'" + WindowBinary() +
                      "' --mute --window 270x480 --data-dir '" + (dir / "data").string() +
                      "' --script '" + (dir / "script.txt").string() +
                      "' --setting builtInTuning.isUnlockByVideo=true --set first_open=1"
                      " --screenshot '" +
                      shot + "' 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::ifstream in(shot, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t o) {
        return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 |
               uint32_t(d[o + 3]) << 24;
    };
    if (d.size() > 54 && d[0] == 'B' && d[1] == 'M') {
        uint32_t offset = u32(10);
        int w = int(int32_t(u32(18))), h = int(int32_t(u32(22)));
        int bytes = int(d[28] | d[29] << 8) / 8;
        size_t stride = (size_t(w) * size_t(bytes) + 3) & ~size_t(3);
        int rows = std::abs(h);
        if ((bytes == 3 || bytes == 4) && w > 0 && d.size() >= offset + stride * size_t(rows)) {
            r.width = w;
            r.height = rows;
            for (int y = 0; y < rows; ++y) {
                size_t row = offset + stride * size_t(h > 0 ? rows - 1 - y : y);
                for (int x = 0; x < w; ++x) {
                    const uint8_t* px = &d[row + size_t(x) * size_t(bytes)];
                    r.pixels.push_back(uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]);
                }
            }
        }
    }
    fs::remove_all(dir);
    return r;
}

/// Share of the pixels in the window's top third that are the rewarded panel's backdrop.
double BackdropShare(const WindowRun& r) {
    int n = 0, all = 0;
    for (int y = 0; y < r.height / 3; ++y)
        for (int x = 0; x < r.width; ++x, ++all)
            n += r.pixels[size_t(y) * size_t(r.width) + size_t(x)] == 0x281848 ? 1 : 0;
    return all ? double(n) / all : 0;
}

// The ad manager starts 5 s after boot and its rewarded video loads in 1 s more.
constexpr const char* kToMenu =
    "until scene Main max 20\n"
    "until log Ads SDK initialization complete max 20\n"
    "wait 1.2\n";
// The close control on the 1080x1920 screen.
constexpr const char* kClose = "tap-at 993 1833\n";

TEST(OverlaysWindowTest, RewardedVideoUnlocksDominoOnlyWhenWatchedToTheEnd) {
    if (!fs::exists(WindowBinary())) GTEST_SKIP() << "window app not built: " << WindowBinary();
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";

    // Closed early: a tap on the locked button behind the panel does nothing, the early close
    // pays nothing; a second video is then left on screen for the screenshot.
    WindowRun early = RunWindow("early", std::string(kToMenu) +
                                             "tap Canvas/Domino/Lock\n"
                                             "wait 0.5\n"
                                             "tap-at 540 900\n" +
                                             kClose +
                                             "wait 1.5\n"
                                             "tap Canvas/Domino/Lock\n"
                                             "wait 0.3\n"
                                             "prefs\n");
    ASSERT_EQ(early.status, 0) << early.output;
    EXPECT_NE(early.output.find("UNLOCKDOMINO = 0"), std::string::npos) << early.output;
    ASSERT_EQ(early.width, 270) << early.output;
    EXPECT_GT(BackdropShare(early), 0.5) << "the rewarded panel is not on screen";

    WindowRun watched = RunWindow("watched", std::string(kToMenu) +
                                                 "tap Canvas/Domino/Lock\n"
                                                 "wait 2.3\n" +
                                                 kClose +
                                                 "wait 0.3\n"
                                                 "prefs\n");
    ASSERT_EQ(watched.status, 0) << watched.output;
    EXPECT_NE(watched.output.find("UNLOCKDOMINO = 1"), std::string::npos) << watched.output;
    ASSERT_EQ(watched.width, 270) << watched.output;
    EXPECT_LT(BackdropShare(watched), 0.01) << "the panel stayed up after its close control";
}

}  // namespace
}  // namespace pelmora::testing
