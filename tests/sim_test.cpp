// Tests for the headless simulator binary: content check on the real and on a broken content
// folder, running the sample scene, input scripts, and stored keys set from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/sim_run.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

using testing::RunSim;
using testing::SimResult;

// GoogleTest builds a new fixture object for each test, so each one has its own temporary folder,
// removed when the fixture is destroyed. Tests that need broken content change a copy in that
// folder and leave the source tree alone.
class SimTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        return dir_.Write(name, text);
    }
    std::string content() const { return std::string(PELMORA_SOURCE_DIR) + "/content"; }

    testing::TempDir dir_;
};

TEST_F(SimTest, CheckPassesOnTheRealContent) {
    // The command goes through a shell, so the single quotes keep a path with spaces as one
    // argument; the path itself must hold no single quote.
    SimResult r = RunSim("check --content '" + content() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // The colon and space before the zero matter: a bare "0 errors" would also match "10 errors".
    EXPECT_NE(r.out.find(": 0 errors"), std::string::npos) << r.out;
}

TEST_F(SimTest, CheckNamesFileObjectAndFieldOfABrokenScene) {
    std::string copy = dir_.path() + "/content";
    // Without the recursive option only the files directly in the folder would be copied, and the
    // scenes subfolder would be missing.
    fs::copy(content(), copy, fs::copy_options::recursive);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the simulator starts reading.
    std::ofstream(copy + "/scenes/Broken.json") << R"({"name":"Broken","objects":[
        {"name":"Switch","components":[{"type":"SampleBlinker","interval":"soon"}]}]})";
    SimResult r = RunSim("check --content '" + copy + "'");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("content/scenes/Broken.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("object 'Switch'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SampleBlinker.interval"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 error"), std::string::npos) << r.out;
}

// Shapes are counted from zero: the circle is shape 0 and valid, the blob is shape 1 and the rect
// is shape 2. Both bad shapes must be reported in one run, so the check may not stop at the first.
TEST_F(SimTest, CheckNamesFilePictureAndFieldOfABrokenPictureSet) {
    std::string copy = dir_.path() + "/content";
    fs::copy(content(), copy, fs::copy_options::recursive);
    std::ofstream(copy + "/pictures/broken.json") << R"({"pictures": {"troll_club": {"shapes": [
        {"kind": "circle", "radius": 0.3, "fill": "#ff00ff"},
        {"kind": "blob", "at": [0, 0]},
        {"kind": "rect", "size": [1, 1], "fill": "magenta"}]}}})";
    SimResult r = RunSim("check --content '" + copy + "'");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("content/pictures/broken.json: picture 'troll_club', shape 1, field "
                         "'kind': unknown shape kind \"blob\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("picture 'troll_club', shape 2, field 'fill'"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 errors"), std::string::npos) << r.out;
}

TEST_F(SimTest, CheckNamesACharacterLookThePictureSetLacks) {
    std::string copy = dir_.path() + "/content";
    fs::copy(content(), copy, fs::copy_options::recursive);
    // Boy and Girl differ only in name and look. The single error expected below, on Girl, shows
    // that "suit-tie" is accepted and only "tutu" is refused.
    std::ofstream(copy + "/scenes/Dressed.json") << R"({"name":"Dressed","objects":[
        {"template":"character","name":"Boy","components":[{"type":"FigureLook","look":"suit-tie"},{"type":"Playerlv3","rip":"@rip"}]},
        {"template":"character","name":"Girl","components":[{"type":"FigureLook","look":"tutu"},{"type":"Playerlv3","rip":"@rip"}]}]})";
    SimResult r = RunSim("check --content '" + copy + "'");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("content/scenes/Dressed.json: object 'Girl', field 'FigureLook.look': "
                         "no look \"tutu\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 error"), std::string::npos) << r.out;
}

TEST_F(SimTest, RunPrintsTheSampleSceneLogWithTimeStamps) {
    SimResult r = RunSim("run Sample --seconds 2 --content '" + content() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // The pattern takes any stamp from 0.500 to 0.599, so the lamp may change on the first frame
    // past the half second and need not hit it exactly.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\[ *0\.5\d\d\] lamp off)"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\[ *1\.0\d\d\] lamp on)"))) << r.out;
    EXPECT_EQ(r.out.find("blinking done"), std::string::npos) << "6 blinks take 3 s\n" << r.out;

    // An unknown scene has to fail the process and be named in the output, not run as an empty
    // scene.
    SimResult missing = RunSim("run NoSuchScene --content '" + content() + "'");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.out.find("NoSuchScene"), std::string::npos) << missing.out;
}

// The physics sample: a walking character, a falling ball and a trigger zone. The contacts
// must reach the log after their physics step, in the order they happen.
TEST_F(SimTest, RunShowsThePhysicsSampleContactsInOrder) {
    // Six seconds leave room after the last awaited event, the zone entry, which is expected
    // between 4 and 5 s.
    SimResult r = RunSim("run PhysicsSample --seconds 6 --content '" + content() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t walk = r.out.find("Walker starts walking");
    size_t land = r.out.find("Ball hits Ground");
    size_t enter = r.out.find("Walker enters Zone");
    // These must come before the comparisons: npos is the largest size_t, so a missing later line
    // would still pass as "less than". The offsets stand in for time because the log is printed in
    // order.
    ASSERT_NE(walk, std::string::npos) << r.out;
    ASSERT_NE(land, std::string::npos) << r.out;
    ASSERT_NE(enter, std::string::npos) << r.out;
    EXPECT_LT(walk, land);
    EXPECT_LT(land, enter);
    EXPECT_EQ(r.out.find("Ball enters"), std::string::npos) << "the ball stays out of the zone";
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\[ *4\.\d+\] Walker enters Zone)")))
        << r.out;
}

TEST_F(SimTest, PlayRunsAScriptAndKeepsTheStoredKeys) {
    // Both runs below use this folder, which is how the second one finds the keys of the first.
    std::string data = dir_.path() + "/data";
    // The until line waits for the text "lamp on", with 5 s as its limit. The run test above sees
    // that line at about 1 s, so the limit is reached only when something is wrong.
    std::string script = Write("ok.txt",
                               "# the sample blinks its lamp\n"
                               "wait 0.2\n"
                               "until log lamp on max 5\n"
                               "expect-scene Sample\n"
                               "prefs\n");
    SimResult r =
        RunSim("play --data-dir '" + data + "' --set KEY=5 --set NAME=pelmora --content '" +
               content() + "' --setting bootScene=Sample --script '" + script + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("KEY = 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NAME = pelmora"), std::string::npos) << r.out;

    // This is a new process given nothing but the data folder, so KEY can only come from what the
    // play run stored on disk.
    SimResult prefs = RunSim("prefs --data-dir '" + data + "'");
    EXPECT_EQ(prefs.status, 0) << prefs.out;
    EXPECT_NE(prefs.out.find("KEY = 5"), std::string::npos) << prefs.out;
}

TEST_F(SimTest, PlayFailsOnAFailingScriptLine) {
    struct Case {
        const char* script;
        const char* mention;
    };
    // The first three lines are well formed and fail when carried out; the rest are refused for
    // their wording. Standard C number parsing accepts "inf" and "nan", so they need their own
    // cases beside "soon". The limit of 0.5 keeps the timeout case short.
    const Case cases[] = {
        {"expect-scene Main\n", "expected scene 'Main'"},
        {"until log never-written max 0.5\n", "timed out"},
        {"tap Nobody\n", "no active object 'Nobody'"},
        {"fly away\n", "unknown command 'fly'"},
        {"wait soon\n", "usage: wait"},
        {"wait inf\n", "usage: wait"},
        {"until log never-written max nan\n", "max expects seconds"},
    };
    for (const Case& c : cases) {
        std::string script = Write("bad.txt", c.script);
        SimResult r = RunSim("play --content '" + content() + "' --script '" + script + "'");
        EXPECT_NE(r.status, 0) << c.script << r.out;
        EXPECT_NE(r.out.find("script line 1"), std::string::npos) << c.script << r.out;
        EXPECT_NE(r.out.find(c.mention), std::string::npos) << c.script << r.out;
    }
}

}  // namespace
}  // namespace pelmora
