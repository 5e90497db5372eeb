// The game window run for real under a virtual X server: a screenshot of the sample scene is
// not blank, and every language name renders through the real font path with no missing glyph.
// Skipped when xvfb-run (Debian xvfb) is not installed or the window app was not built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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
    CommandResult r = RunCommand("xvfb-run -a -s '-screen 0 640x1024x24' '" + WindowBinary() +
                                 "' --mute --scene Sample --data-dir '" + dir.string() +
                                 "' --screenshot '" + shot + "' --after 0.3");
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

}  // namespace
