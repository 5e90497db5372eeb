// The game window run for real under a virtual X server: screenshots of the sample scene, of
// the main menu, of a level in its choice phase and of its result panel are real pictures with
// their widgets where they belong, scripted taps in the window pick a character and reach the
// verdict, and every language name renders through the real font path with no missing glyph.
// Skipped when xvfb-run (Debian xvfb) is not installed or the window app was not built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/xvfb.h"

namespace {

namespace fs = std::filesystem;

std::string WindowBinary() {
#ifdef PELMORA_WINDOW_PATH
    return PELMORA_WINDOW_PATH;
#else
    // Built next to the simulator.
    return (fs::path(PELMORA_SIM_PATH).parent_path() / "pelmora").string();
#endif
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult RunCommand(const std::string& cmd) {
    CommandResult r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

/// A 24- or 32-bit uncompressed BMP as 0xRRGGBB pixels.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool ReadBmp(const std::string& file, Bitmap* out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](size_t o) { return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') {
        *error = file + ": not a BMP";
        return false;
    }
    uint32_t offset = u32(10);
    int w = int(int32_t(u32(18))), h = int(int32_t(u32(22)));
    int bpp = int(u16(28));
    uint32_t compression = u32(30);
    if ((bpp != 24 && bpp != 32) || (compression != 0 && compression != 3) || w <= 0 || h == 0) {
        *error = file + ": unsupported BMP (" + std::to_string(bpp) + " bpp, compression " +
                 std::to_string(compression) + ")";
        return false;
    }
    bool bottomUp = h > 0;
    h = std::abs(h);
    size_t stride = (size_t(w) * size_t(bpp / 8) + 3) & ~size_t(3);
    if (d.size() < offset + stride * size_t(h)) {
        *error = file + ": pixel data cut short";
        return false;
    }
    out->width = w;
    out->height = h;
    out->pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        size_t row = offset + stride * size_t(bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &d[row + size_t(x) * size_t(bpp / 8)];
            out->pixels[size_t(y) * size_t(w) + size_t(x)] =
                uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // stored B, G, R
        }
    }
    return true;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(WindowBinary())) GTEST_SKIP() << "window app not built: " << WindowBinary();
    }
};

TEST_F(WindowTest, SampleSceneScreenshotIsAStageNotABlankWindow) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("pelmora-window-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string shot = (dir / "sample.bmp").string();
    CommandResult r =
        RunCommand(kXvfbRun + "'" + WindowBinary() + "' --mute --scene Sample --data-dir '" +
                   dir.string() + "' --screenshot '" + shot + "' --after 0.3");
    ASSERT_EQ(r.status, 0) << r.output;
    Bitmap bmp;
    std::string error;
    ASSERT_TRUE(ReadBmp(shot, &bmp, &error)) << error;
    EXPECT_EQ(bmp.width, 540);
    EXPECT_EQ(bmp.height, 960);

    // Many colours (sky gradient, props, outlines), not one flat fill.
    std::set<uint32_t> colours(bmp.pixels.begin(), bmp.pixels.end());
    EXPECT_GT(colours.size(), 50u);
    // The top of the frame is sky: blue stronger than red.
    uint32_t sky = bmp.pixels[size_t(bmp.width) * 20 + size_t(bmp.width / 2)];
    EXPECT_GT(int(sky & 0xFF), int(sky >> 16)) << std::hex << sky;
    // The lamp's post stands left of the centre (world x = -1) between the sky rows: some
    // pixel of the column band differs from the sky beside it.
    int differing = 0;
    for (int y = bmp.height / 4; y < bmp.height / 2; ++y)
        for (int x = bmp.width / 4; x < bmp.width / 2; ++x) {
            uint32_t p = bmp.pixels[size_t(y) * size_t(bmp.width) + size_t(x)];
            uint32_t ref = bmp.pixels[size_t(y) * size_t(bmp.width) + size_t(bmp.width - 10)];
            if (p != ref) ++differing;
        }
    EXPECT_GT(differing, 200);
    fs::remove_all(dir);
}

/// Runs the window app under Xvfb into a BMP screenshot; `extra` holds the other options.
bool Shoot(const std::string& name, const std::string& extra, Bitmap* bmp, std::string* log) {
    fs::path dir =
        fs::temp_directory_path() / ("pelmora-window-" + name + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string shot = (dir / "shot.bmp").string();
    std::string cmd = kXvfbRun + "'" + WindowBinary() + "' --mute --data-dir '" + dir.string() +
                      "' --screenshot '" + shot + "' " + extra;
    CommandResult r = RunCommand("cd '" + dir.string() + "' && " + cmd);
    *log = r.output;
    std::string error;
    bool ok = r.status == 0 && ReadBmp(shot, bmp, &error);
    if (!error.empty()) *log += "\n" + error;
    fs::remove_all(dir);
    return ok;
}

uint32_t At(const Bitmap& b, int x, int y) {
    return b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
}
int R(uint32_t p) {
    return int(p >> 16);
}
int G(uint32_t p) {
    return int((p >> 8) & 0xFF);
}
int B(uint32_t p) {
    return int(p & 0xFF);
}

/// Pixels in the box (x0, y0)-(x1, y1) for which `pred` holds.
template <class Pred>
int Count(const Bitmap& b, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(At(b, x, y)) ? 1 : 0;
    return n;
}

bool Green(uint32_t p) {
    return G(p) > R(p) + 40 && G(p) > B(p) + 40;
}

// A screenshot run without a data folder plays in a temporary one and removes it at exit.
TEST_F(WindowTest, ARunWithoutADataFolderLeavesNoTemporaryFolderBehind) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("pelmora-window-tmp-" + std::to_string(getpid()));
    fs::create_directories(dir / "tmp");
    std::string shot = (dir / "shot.bmp").string();
    CommandResult r =
        RunCommand(kXvfbRun + "env TMPDIR='" + (dir / "tmp").string() + "' '" + WindowBinary() +
                   "' --mute --scene Sample --screenshot '" + shot + "' --after 0.1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the temporary data folder was left behind";
    fs::remove_all(dir);
}

TEST_F(WindowTest, MenuAndLevelScreenshotsShowTheirWidgetsAndDiffer) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string log;
    // The main menu, reached from the boot scene.
    Bitmap menu;
    ASSERT_TRUE(Shoot("menu", "--after 3.5", &menu, &log)) << log;
    ASSERT_EQ(menu.width, 540);
    // The green Play button sits at the middle, two thirds down (canvas 540, 520 of 1080x1920).
    EXPECT_GT(Count(menu, 200, 680, 340, 720, Green), 3000) << std::hex << At(menu, 270, 700);
    // The dark menu background above the mode buttons, and the title's letters.
    uint32_t bg = At(menu, 270, 350);
    EXPECT_GT(B(bg), R(bg));
    EXPECT_LT(R(bg) + G(bg) + B(bg), 300);
    EXPECT_GT(Count(menu, 150, 130, 390, 190, [](uint32_t p) { return R(p) > 230 && G(p) > 230; }),
              300);

    // A level in its choice phase: a scripted pick in the window reaches a character.
    Bitmap level;
    {
        fs::path dir =
            fs::temp_directory_path() / ("pelmora-script-pick" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "pick.txt") << "until active LevelUI/StartText max 40\n"
                                           "pick playerDance\nwait 0.3\n";
        ASSERT_TRUE(Shoot("level",
                          "--scene StoryLv1 --script '" + (dir / "pick.txt").string() + "'", &level,
                          &log))
            << log;
        fs::remove_all(dir);
    }
    // Sky at the top, the orange pause button at the top left, the picked dancer's green tick
    // beside its head (right of the stage's middle, above the floor).
    uint32_t sky = At(level, 270, 110);
    EXPECT_GT(B(sky), R(sky)) << std::hex << sky;
    uint32_t pause = At(level, 45, 45);
    EXPECT_TRUE(R(pause) > 200 && G(pause) > 120 && B(pause) < 120) << std::hex << pause;
    EXPECT_GT(Count(level, 270, 300, 540, 560, Green), 800);
    // A stage of many colours, not flat fills.
    std::set<uint32_t> colours(level.pixels.begin(), level.pixels.end());
    EXPECT_GT(colours.size(), 200u);

    // The two pictures are different screens.
    int differ = 0;
    for (size_t i = 0; i < menu.pixels.size() && i < level.pixels.size(); ++i)
        differ += menu.pixels[i] != level.pixels[i] ? 1 : 0;
    EXPECT_GT(differ, int(menu.pixels.size() / 2));
}

bool Cream(uint32_t p) {  // the result panel's paper colour
    return R(p) > 235 && G(p) > 220 && B(p) > 185 && B(p) < 235 && R(p) > B(p) + 15;
}

int Differing(const Bitmap& a, const Bitmap& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return n;
}

// A finger on a marker's bubble or on a character's body picks that character: level 1 at
// 540x960, the slipper's "?" bubble and the dancer's body where the window draws them (the
// script's `figures` lines tell; the bubble must stay put while the markers pulse).
// The dancer dies first, so the bubble pick loses and the body pick wins.
TEST_F(WindowTest, TapOnMarkerBubbleOrBodyPicksThatCharacter) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("pelmora-window-tapat" + std::to_string(getpid()));
    auto run = [&](const std::string& script) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "tap.txt") << "until active LevelUI/StartText max 40\n" << script;
        CommandResult r =
            RunCommand(kXvfbRun + "'" + WindowBinary() +
                       "' --mute --screen 540x960 --scene StoryLv1 --data-dir '" + dir.string() +
                       "' --script '" + (dir / "tap.txt").string() + "'");
        fs::remove_all(dir);
        return r;
    };
    // Where the slipper's bubble is drawn, over the first second and a half of the choice.
    CommandResult shown = run("figures\nwait 0.5\nfigures\nwait 0.5\nfigures\nwait 0.5\nfigures\n");
    ASSERT_EQ(shown.status, 0) << shown.output;
    // "bubble NAME X0 Y0 X1 Y1" and "figure NAME X0 Y0 X1 Y1 ...", one listing per figures line.
    std::vector<std::array<int, 4>> bubbles, dancer;
    std::istringstream lines(shown.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string word, name;
        std::array<int, 4> b{};
        if (!(w >> word >> name >> b[0] >> b[1] >> b[2] >> b[3])) continue;
        if (word == "bubble" && name == "playerSlip") bubbles.push_back(b);
        if (word == "figure" && name == "playerDance") dancer.push_back(b);
    }
    ASSERT_EQ(bubbles.size(), 4u) << shown.output;
    ASSERT_EQ(dancer.size(), 4u) << shown.output;
    auto centre = [](const std::array<int, 4>& b) {
        return std::pair{(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
    };
    for (const auto& b : bubbles) {
        EXPECT_NEAR(centre(b).first, centre(bubbles[0]).first, 8) << "the bubble jumps about";
        EXPECT_NEAR(centre(b).second, centre(bubbles[0]).second, 8) << "the bubble jumps about";
    }
    // The taps come one second into the choice, where the third listing was taken.
    const auto [bx, by] = centre(bubbles[2]);
    const auto [dx, dy] = centre(dancer[2]);
    struct Case {
        const char* what;
        int x, y;  // engine screen pixels, bottom-left origin
        const char* verdict;
    };
    for (Case c : {Case{"bubble of playerSlip", bx, by, "Uimanager: verdict false"},
                   Case{"body of playerDance", dx, dy, "Uimanager: verdict true"}}) {
        SCOPED_TRACE(c.what);
        CommandResult r = run("wait 1\ntap-at " + std::to_string(c.x) + " " + std::to_string(c.y) +
                              "\ntap LevelUI/Play\nuntil verdict max 40\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.verdict), std::string::npos) << r.output;
    }
}

// Watch again in the window: after the verdict the reveal runs once more, slowed, with the
// replay bar up and the result panel gone, and it ends where the level did (the pick dead).
TEST_F(WindowTest, WatchAgainReplaysTheRevealSlowlyToTheSameEnd) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("pelmora-window-again" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string panel = (dir / "panel.bmp").string(), replay = (dir / "replay.bmp").string();
    std::ofstream(dir / "again.txt") << "until active LevelUI/StartText max 40\n"
                                        "pick playerDance\n"
                                        "tap LevelUI/Play\n"
                                        "until verdict max 40\n"
                                        "wait 2\n"
                                        "screenshot "
                                     << panel
                                     << "\n"
                                        "tap LevelUI/ResultPanel/WatchAgain\n"
                                        "until active LevelUI/ReplayBar max 5\n"
                                        "wait 2\n"
                                        "screenshot "
                                     << replay << "\n";
    CommandResult r =
        RunCommand(kXvfbRun + "'" + WindowBinary() + "' --mute --scene StoryLv1 " + "--data-dir '" +
                   dir.string() + "' --script '" + (dir / "again.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    Bitmap shown, again;
    std::string error;
    ASSERT_TRUE(ReadBmp(panel, &shown, &error)) << error;
    ASSERT_TRUE(ReadBmp(replay, &again, &error)) << error;
    fs::remove_all(dir);
    const int x0 = 60, y0 = 450, x1 = 480, y1 = 680, area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(Count(shown, x0, y0, x1, y1, Cream), area * 6 / 10) << "the result panel";
    EXPECT_LT(Count(again, x0, y0, x1, y1, Cream), area / 10) << "the stage, not the panel";
}

// A fresh install (tutorial already seen) plays from the menu to the verdict by scripted taps
// in the real window: Play on the menu opens story level 1, the pick taps the dancer's marker,
// the level's Play starts the choreography, and the result panel comes up over the stage.
TEST_F(WindowTest, ScriptedTapsPickACharacterAndReachTheResultPanel) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir =
        fs::temp_directory_path() / ("pelmora-window-verdict" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string menuShot = (dir / "main.bmp").string(), choiceShot = (dir / "choice.bmp").string(),
                verdictShot = (dir / "verdict.bmp").string();
    std::ofstream(dir / "play.txt") << "until scene Main max 10\n"
                                       "wait 0.5\n"
                                       "screenshot "
                                    << menuShot
                                    << "\n"
                                       "tap Canvas/Play\n"
                                       "until scene StoryLv1 max 10\n"
                                       "until active LevelUI/StartText max 40\n"
                                       "screenshot "
                                    << choiceShot
                                    << "\n"
                                       "pick playerDance\n"
                                       "tap LevelUI/Play\n"
                                       "until verdict max 40\n"
                                       "wait 1\n";
    CommandResult r =
        RunCommand(kXvfbRun + "'" + WindowBinary() + "' --mute --set first_open=1 --data-dir '" +
                   dir.string() + "' --script '" + (dir / "play.txt").string() +
                   "' --screenshot '" + verdictShot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Uimanager: verdict"), std::string::npos) << r.output;
    Bitmap menu, choice, verdict;
    std::string error;
    ASSERT_TRUE(ReadBmp(menuShot, &menu, &error)) << error;
    ASSERT_TRUE(ReadBmp(choiceShot, &choice, &error)) << error;
    ASSERT_TRUE(ReadBmp(verdictShot, &verdict, &error)) << error;
    fs::remove_all(dir);
    ASSERT_EQ(verdict.width, 540);
    ASSERT_EQ(verdict.height, 960);

    // The result panel (1000x1400 of the 1080x1920 canvas, centred) covers the middle in its
    // paper colour around its buttons, with the green streak box in its upper part.
    const int x0 = 60, y0 = 450, x1 = 480, y1 = 680, area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(Count(verdict, x0, y0, x1, y1, Cream), area * 6 / 10)
        << std::hex << At(verdict, 270, 560);
    EXPECT_GT(Count(verdict, 90, 300, 450, 410, Green), 20000) << std::hex << At(verdict, 270, 300);
    // Neither the menu nor the choice phase shows it.
    EXPECT_LT(Count(menu, x0, y0, x1, y1, Cream), area / 10);
    EXPECT_LT(Count(choice, x0, y0, x1, y1, Cream), area / 10);
    // Three different screens.
    int total = int(verdict.pixels.size());
    EXPECT_GT(Differing(verdict, menu), total / 2);
    EXPECT_GT(Differing(verdict, choice), total / 3);
    EXPECT_GT(Differing(menu, choice), total / 2);
}

bool Red(uint32_t p) {
    return R(p) > G(p) + 60 && R(p) > B(p) + 60;
}

// Story level 1 played to its verdict twice in the window: picking the dancer (who dies first)
// and picking the other character give panels that say so in their headline colour, name the
// pick and who died first, and tint the streak box green or red.
TEST_F(WindowTest, WinAndLossPanelsShowTheirHeadlineAndWhoDied) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir =
        fs::temp_directory_path() / ("pelmora-window-verdicts" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto play = [&](const std::string& pick, Bitmap* shot) {
        std::ofstream(dir / "play.txt") << "until active LevelUI/StartText max 40\n"
                                        << "pick " << pick << "\n"
                                        << "tap LevelUI/Play\n"
                                        << "until verdict max 40\n"
                                        << "wait 1\n";
        std::string log;
        return Shoot("verdict-" + pick,
                     "--set first_open=1 --scene StoryLv1 --script '" +
                         (dir / "play.txt").string() + "'",
                     shot, &log) ||
               (ADD_FAILURE() << log, false);
    };
    Bitmap win, loss;
    ASSERT_TRUE(play("playerDance", &win));
    ASSERT_TRUE(play("playerSlip", &loss));
    fs::remove_all(dir);

    // Rows of the 540x960 shot: headline 150-220, the pick 223-257, who died 257-290, the
    // streak box 310-420.
    EXPECT_GT(Count(win, 60, 150, 480, 220, Green), 800);
    EXPECT_LT(Count(win, 60, 150, 480, 220, Red), 50);
    EXPECT_GT(Count(loss, 60, 150, 480, 220, Red), 800);
    EXPECT_LT(Count(loss, 60, 150, 480, 220, Green), 50);
    // Who died first is written in the verdict's colour in both.
    EXPECT_GT(Count(win, 60, 257, 480, 290, Green), 100);
    EXPECT_GT(Count(loss, 60, 257, 480, 290, Red), 100);
    // The picks differ, so the pick line does.
    int pickRowsDiffer = 0;
    for (int y = 223; y < 257; ++y)
        for (int x = 60; x < 480; ++x) pickRowsDiffer += At(win, x, y) != At(loss, x, y);
    EXPECT_GT(pickRowsDiffer, 100);
    EXPECT_GT(Count(win, 90, 320, 450, 410, Green), 20000);
    EXPECT_GT(Count(loss, 90, 320, 450, 410, [](uint32_t p) { return R(p) > G(p) + 40; }), 20000);
}

TEST_F(WindowTest, ScriptedPickOfAnUnknownCharacterFailsTheRun) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("pelmora-script-nobody" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "pick.txt") << "wait 0.5\npick Nobody\n";
    Bitmap bmp;
    std::string log;
    EXPECT_FALSE(Shoot("nobody", "--scene StoryLv1 --script '" + (dir / "pick.txt").string() + "'",
                       &bmp, &log));
    EXPECT_NE(log.find("Nobody"), std::string::npos) << log;
    fs::remove_all(dir);
}

/// A content folder with a prop the engine has never heard of: a copy of the game's content,
/// a scene holding one sprite "troll_club" over a plain sky, and (when `withPicture`) a
/// picture-set entry that paints it a magenta no other picture uses.
fs::path PropFixture(const std::string& name, bool withPicture) {
    fs::path dir = fs::temp_directory_path() / (name + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(PELMORA_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes" / "PropFixture.json") << R"({ "name": "PropFixture", "objects": [
      { "name": "Club", "position": [0, 0, 0],
        "components": [ { "type": "SpriteRenderer", "sprite": "troll_club", "size": [4, 4] } ] } ] })";
    if (withPicture)
        std::ofstream(dir / "pictures" / "troll_props.json") << R"({ "pictures": { "troll_club": {
          "shapes": [
            { "kind": "roundrect", "at": [0, 0.2], "size": [0.3, 0.6], "radius": 0.1,
              "fill": "#ff00ff", "outline": "#202020" },
            { "kind": "circle", "at": [0, -0.25], "radius": 0.22, "fill": "#ff00ff" } ] } } })";
    return dir;
}

TEST_F(WindowTest, ANewPropGetsItsPictureFromThePictureSetAlone) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    auto magenta = [](uint32_t p) { return R(p) > 200 && G(p) < 60 && B(p) > 200; };
    // With the entry the club shows in its own colour in the middle of the frame; without it
    // the same scene shows none of that colour, so the pixels come from the data.
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with the picture" : "without the picture");
        fs::path content = PropFixture("pelmora-prop-fixture", withPicture);
        Bitmap bmp;
        std::string log;
        ASSERT_TRUE(Shoot("prop",
                          "--content '" + content.string() + "' --scene PropFixture --after 0.3",
                          &bmp, &log))
            << log;
        int n = Count(bmp, 0, 0, bmp.width, bmp.height, magenta);
        if (withPicture) {
            EXPECT_GT(n, 2000);
            EXPECT_TRUE(magenta(At(bmp, bmp.width / 2, bmp.height / 2 + 20)));
        } else {
            EXPECT_EQ(n, 0);
        }
        fs::remove_all(content);
    }
}

/// A content folder with one standing character wearing `look`, and a look "look/magenta"
/// whose shirt no other picture or look uses.
fs::path LookFixture(const std::string& name, const std::string& look) {
    fs::path dir = fs::temp_directory_path() / (name + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(PELMORA_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    std::ofstream(dir / "pictures" / "test_looks.json") << R"({ "pictures": {
      "look/magenta": { "look": { "shirt": "#ff00ff", "sleeves": "long" } } } })";
    std::ofstream(dir / "scenes" / "LookFixture.json") << R"({ "name": "LookFixture", "objects": [
      { "template": "camera_rig", "name": "CameraRig" },
      { "template": "character", "name": "Boy", "position": [0, 0, 0],
        "components": [ { "type": "FigureLook", "look": ")" + look +
                                                              R"(" },
          { "type": "Playerlv3", "rip": "@rip" } ] } ] })";
    return dir;
}

TEST_F(WindowTest, ACharactersLookComesFromThePictureSet) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    auto magenta = [](uint32_t p) { return R(p) > 200 && G(p) < 70 && B(p) > 200; };
    // The same scene and pose: only the look's name differs, and with it the shirt.
    for (const char* look : {"magenta", "orange-shirt"}) {
        SCOPED_TRACE(look);
        fs::path content = LookFixture("pelmora-look-fixture", look);
        Bitmap bmp;
        std::string log;
        ASSERT_TRUE(Shoot("look",
                          "--content '" + content.string() + "' --scene LookFixture --after 0.3",
                          &bmp, &log))
            << log;
        int n = Count(bmp, 0, 0, bmp.width, bmp.height, magenta);
        if (std::string(look) == "magenta")
            EXPECT_GT(n, 500);
        else
            EXPECT_EQ(n, 0);
        fs::remove_all(content);
    }
}

TEST_F(WindowTest, EveryLanguageNameHasItsGlyphs) {
    // The font path needs no display: the check runs anywhere the fonts are installed.
    CommandResult r = RunCommand("'" + WindowBinary() + "' --check-glyphs");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("15 texts, 0 with missing glyphs"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("MISSING"), std::string::npos) << r.output;
}

TEST_F(WindowTest, GlyphCheckReportsLettersNoFontHas) {
    // A private-use code point has no glyph in any Noto font: the check must say so.
    CommandResult r = RunCommand("'" + WindowBinary() + "' --check-glyphs 'A\xEE\x80\x80'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("U+E000"), std::string::npos) << r.output;
}

// The drawing shortcuts (big opaque boxes filled as rectangles with no outline under them,
// shapes off the screen skipped, a shape's blended triangles put down together) leave the
// pixels as plain triangles put them. Drawn in memory: no display needed.
TEST_F(WindowTest, DrawingShortcutsLeaveThePixelsAsPlainTrianglesDo) {
    CommandResult r = RunCommand("'" + WindowBinary() + "' --check-drawing");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("FAILED"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("big opaque boxes as rectangles: ok (0 pixels differ"),
              std::string::npos)
        << r.output;
}

TEST_F(WindowTest, EveryBoundTextFitsItsBoxInEveryLanguage) {
    CommandResult r = RunCommand("'" + WindowBinary() + "' --check-layout");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("0 overflow in the languages"), std::string::npos) << r.output;
}

// A label whose box is far too small for its text, in a content folder of its own: the check
// names the string, the language and the object, and fails.
TEST_F(WindowTest, LayoutCheckNamesTheTextThatOverflows) {
    fs::path content = fs::temp_directory_path() / ("pelmora-layout-" + std::to_string(getpid()));
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "locale");
    fs::copy_file(fs::path(PELMORA_SOURCE_DIR) / "content/locale/strings.json",
                  content / "locale/strings.json");
    std::ofstream(content / "scenes/Tight.json") << R"({"name": "Tight", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "UiRect", "size": [60, 30]},
                                         {"type": "Text", "fontSize": 40},
                                         {"type": "LocalizedText", "wordID": 1}]}]}]})";
    CommandResult r =
        RunCommand("'" + WindowBinary() + "' --check-layout --content '" + content.string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("overflow  German"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("scenes/Tight.json: Canvas/Label"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("overflow  pseudo"), std::string::npos) << r.output;
    fs::remove_all(content);
}

// The tutorial and two story levels shot in the window at the choice and at the first death:
// every candidate, and then the dying character, is drawn inside the picture, in the boxes the
// view check measures (the script's `figures` line), with the figure's dark outline showing
// there rather than the sky or the set behind it.
TEST_F(WindowTest, CandidatesAndTheDyingAreDrawnWhereTheViewCheckMeasures) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* scene;
        const char* choose;  // script lines from the choice shot to the death
        const char* after;   // script lines from the death to its shot
    };
    const Case cases[] = {
        {"Story_How_Play", "tap MarkerRope\nwait 0.2\ntap HowToPlay/PlayPanel/Play\n", ""},
        // The girl dies in the bomb's blast: shot once its flash has died down.
        {"StoryLv2", "pick playerGirl\ntap LevelUI/Play\n", "wait 0.8\n"},
        {"StoryLv11", "pick enamyMain\ntap LevelUI/Play\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fs::path dir =
            fs::temp_directory_path() / ("pelmora-window-figures" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string choiceShot = (dir / "choice.bmp").string(),
                          deathShot = (dir / "death.bmp").string();
        const bool tutorial = std::string(c.scene) == "Story_How_Play";
        std::ofstream(dir / "shots.txt")
            << (tutorial ? "until active HowToPlay/HandCharacter max 40\n"
                         : "until active LevelUI/StartText max 40\n")
            << "figures\nscreenshot " << choiceShot << "\n"
            << c.choose << "until death max 40\n"
            << c.after << "figures\nscreenshot " << deathShot << "\n";
        CommandResult r = RunCommand(
            kXvfbRun + "'" + WindowBinary() + "' --mute --screen 540x960 --scene " + c.scene +
            " --data-dir '" + dir.string() + "' --script '" + (dir / "shots.txt").string() + "'");
        Bitmap choice, death;
        std::string error;
        const bool read =
            ReadBmp(choiceShot, &choice, &error) && ReadBmp(deathShot, &death, &error);
        fs::remove_all(dir);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(read) << error;

        // "figure NAME X0 Y0 X1 Y1 [candidate] [dying]": the first listing is the choice, the
        // second the death.
        struct Shown {
            std::string name;
            int x0, y0, x1, y1;
        };
        std::vector<Shown> candidates, dying;
        int listing = 0;
        bool inListing = false;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream w(line);
            std::string word, name, tag;
            Shown s;
            if (!(w >> word) || word != "figure") {
                inListing = false;
                continue;
            }
            if (!inListing) ++listing, inListing = true;
            w >> s.name >> s.x0 >> s.y0 >> s.x1 >> s.y1;
            while (w >> tag) {
                if (tag == "candidate" && listing == 1) candidates.push_back(s);
                if (tag == "dying" && listing == 2) dying.push_back(s);
            }
        }
        EXPECT_GE(candidates.size(), tutorial ? 1u : 2u) << r.output;
        EXPECT_EQ(dying.size(), 1u) << r.output;
        // A candidate lies wholly inside the picture; the dying character with three quarters
        // of its box, as the view check asks (it may be flung towards an edge as it dies).
        auto check = [](const Bitmap& bmp, const Shown& s, float onScreen) {
            SCOPED_TRACE(s.name);
            int x0 = std::max(0, s.x0), x1 = std::min(bmp.width, s.x1);
            int y0 = std::max(0, bmp.height - s.y1), y1 = std::min(bmp.height, bmp.height - s.y0);
            const float whole = float(s.x1 - s.x0) * float(s.y1 - s.y0);
            ASSERT_GT(whole, 0);
            const float inside = float(std::max(0, x1 - x0)) * float(std::max(0, y1 - y0));
            EXPECT_GE(inside, onScreen * whole)
                << s.x0 << " " << s.y0 << " " << s.x1 << " " << s.y1;
            if (x1 <= x0 || y1 <= y0) return;
            int ink = Count(bmp, x0, y0, x1, y1,
                            [](uint32_t p) { return R(p) < 80 && G(p) < 80 && B(p) < 90; });
            EXPECT_GT(ink, 30) << "no figure outline in the box";
        };
        for (const Shown& s : candidates) check(choice, s, 1.0f);
        for (const Shown& s : dying) check(death, s, 0.75f);
    }
}

}  // namespace
