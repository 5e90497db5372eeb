// The scene authoring forms, each on a small fixture of tests/data/authoring: object-list
// templates with part overrides, choice flags that make their markers, templates inside
// templates, repeated entries, colour strings, and the content formatter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/content_format.h"
#include "platform/color_parse.h"
#include "platform/engine.h"
#include "sim_run.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::RunSim;

// A small component with a number, a text, a colour and an object reference, so the fixtures can
// show how each kind of field is read, overridden and pointed at other objects.
class Probe : public Component {
  public:
    int count = 0;
    std::string label;
    Color tint;
    Ref<GameObject> target;

    // The names given here are the keys used in the scene files, and they also appear in error
    // texts, as in 'Probe.tint'.
    void Fields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("label", label);
        v.Field("tint", tint);
        v.Field("target", target);
    }
};

const std::string kData = std::string(PELMORA_SOURCE_DIR) + "/tests/data/authoring";

class AuthoringTest : public ::testing::Test {
  protected:
    AuthoringTest() : engine(EngineConfig{kData, 1}) {
        engine.log().SetEcho(false);
        engine.registry().Add<Probe>("Probe");
        // Describes how a marker is made: a copy of the template "marker", whose Probe gets its
        // field "target" pointed at the candidate, and whose child "Root" carries the placement.
        // Both registrations come before a test loads its first scene.
        engine.registry().SetChoiceMarker({"marker", "Probe", "target", "Root"});
    }
    bool Load(const std::string& scene, std::string* err) {
        auto doc = engine.content().Json("scenes/" + scene + ".json", err);
        // If the file cannot be read, the build is not attempted and `err` keeps the reader's
        // message.
        return doc && engine.LoadSceneFromJson(*doc, "scenes/" + scene + ".json", err);
    }
    // The text must be valid JSON, since parse throws otherwise; the faults tried through this
    // helper lie in the content. The loader is told the name scenes/T.json, which is why messages
    // expected below mention it.
    bool LoadText(const std::string& text, std::string* err) {
        return engine.LoadSceneFromJson(nlohmann::json::parse(text), "scenes/T.json", err);
    }
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        // Roots already marked as destroyed are left out, so objects on their way out do not mix
        // with those of the scene just loaded.
        for (GameObject* g : engine.roots())
            if (!g->isDestroyed()) names.push_back(g->name());
        return names;
    }
    // Inactive objects have to be found as well, because overrides under test switch some of them
    // off.
    GameObject* At(const std::string& path) { return engine.FindIncludingInactive(path); }
    // Null stands for both a missing object and an object without a Probe.
    Probe* ProbeAt(const std::string& path) {
        GameObject* g = At(path);
        return g ? g->GetComponent<Probe>() : nullptr;
    }

    Engine engine;
};

TEST_F(AuthoringTest, ObjectListTemplateBuildsItsPartsInPlaceWithOverrides) {
    std::string err;
    ASSERT_TRUE(Load("Shell", &err)) << err;
    // The parts stand in the scene's list where the instance stands, like hand-written objects.
    EXPECT_EQ(RootNames(),
              (std::vector<std::string>{"Boot", "Rig", "Ground", "Between", "Ground"}));
    EXPECT_EQ(ProbeAt("Boot")->count, 2);
    EXPECT_EQ(At("Rig")->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_EQ(ProbeAt("Rig/Hand")->label, "moved");
    EXPECT_EQ(ProbeAt("Between")->target.get(), At("Rig/Hand"));
    // Two roots are called Ground, so a lookup by name could not tell them apart; the second one
    // is reached as the last root.
    EXPECT_EQ(engine.roots().back()->transform().position(), (Vec3{0, -4, 0}));
}

TEST_F(AuthoringTest, ObjectListTemplateFaultsAreContentErrors) {
    // Overrides are looked up among the parts that an entry takes: with "parts" naming Boot alone,
    // an override for 'Rig' finds no object. An instance of an object list also has no single
    // place of its own, so "position" is refused as an unknown member.
    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {
        {R"({"template":"kit","parts":["Roof"]})", "no part \"Roof\" in template 'kit'"},
        {R"({"template":"kit","parts":["Boot"],"overrides":{"Rig":{"active":false}}})",
         "no part object at path 'Rig'"},
        {R"({"template":"kit","position":[1,0]})", "unknown member"},
        {R"({"template":"kit","repeat":{"count":2}})", "cannot be repeated"},
    };
    for (const auto& c : cases) {
        // A new error text for each case keeps a message from an earlier one from matching. The
        // checks are not fatal, so the remaining cases still run after a mismatch.
        std::string err;
        EXPECT_FALSE(LoadText(std::string(R"({"name":"T","objects":[)") + c.entry + "]}", &err))
            << c.entry;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.entry << ": " << err;
    }
}

TEST_F(AuthoringTest, ChoiceFlagsMakeMarkersInPlaceOrderAtTheMarkerPlace) {
    std::string err;
    ASSERT_TRUE(Load("Choice", &err)) << err;
    // Bob's place 1 puts his marker before Ann's; Dee comes after the marker place, so hers
    // follows the last object; Cid is no candidate.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "MarkerBob", "MarkerAnn",
                                                     "Script", "Dee", "MarkerDee"}));
    EXPECT_EQ(ProbeAt("MarkerBob")->target.get(), At("Bob"));
    EXPECT_EQ(ProbeAt("MarkerAnn")->target.get(), At("Ann"));
    EXPECT_EQ(ProbeAt("MarkerDee")->target.get(), At("Dee"));
    // The placement shows in the local position of the marker's Root child, so that child is
    // checked and not the marker object.
    EXPECT_EQ(At("MarkerBob/Root")->transform().localPosition(), (Vec3{0.5f, 3, 0}));
    EXPECT_EQ(At("MarkerAnn/Root")->transform().localPosition(), (Vec3{0, 2, 0}));
}

TEST_F(AuthoringTest, ChoiceFlagFaults) {
    // A marker finds its candidate by path, so two candidates with the same path are refused.
    // "choice" takes true, false or a place number, and 0 is not a place. An offset makes sense on
    // a candidate alone and needs both x and y.
    struct Case {
        const char* objects;
        const char* message;
    } cases[] = {
        {R"({"name":"A","choice":true},{"name":"A","choice":true})", "share this path"},
        {R"({"name":"A","choice":0})", "expected true, false or a place number"},
        {R"({"name":"A","choiceOffset":[1,1]})", "only a choice candidate"},
        {R"({"name":"A","choice":true,"choiceOffset":[1]})", "expected [x, y]"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(LoadText(std::string(R"({"name":"T","objects":[)") + c.objects + "]}", &err))
            << c.objects;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.objects << ": " << err;
    }
    // Takes away the marker set by the fixture. This comes after the loop, whose cases must fail
    // for their own reasons and not for want of a marker.
    engine.registry().SetChoiceMarker({});
    std::string err;
    EXPECT_FALSE(LoadText(R"({"name":"T","objects":[{"name":"A","choice":true}]})", &err));
    EXPECT_NE(err.find("no choice marker"), std::string::npos) << err;
}

TEST_F(AuthoringTest, TemplateInsideTemplateTakesOverridesByChildPath) {
    std::string err;
    ASSERT_TRUE(Load("Nested", &err)) << err;
    EXPECT_EQ(ProbeAt("Crane/Boom/Arm/Hand")->label, "hook");
    EXPECT_EQ(At("Crane/Boom/Arm/Hand")->transform().position(), (Vec3{12, 3, 0}));
    // The crane's own reference follows into its copy of the inner template, in each instance.
    EXPECT_EQ(ProbeAt("Crane")->target.get(), At("Crane/Boom/Arm/Hand"));
    EXPECT_EQ(ProbeAt("Plain")->target.get(), At("Plain/Boom/Arm/Hand"));
    // Plain keeps the label "hand" while Crane shows "hook": the override changed one instance and
    // not the template that both are built from.
    EXPECT_EQ(ProbeAt("Plain/Boom/Arm/Hand")->label, "hand");
}

TEST_F(AuthoringTest, RepeatedEntryMakesNumberedStepwiseCopies) {
    std::string err;
    ASSERT_TRUE(Load("Repeat", &err)) << err;
    // The number in the entry's own name is the first one used, so three copies run from 4 to 6
    // and not from 1.
    const char* names[] = {"Domino (4)", "Domino (5)", "Domino (6)"};
    for (int i = 0; i < 3; ++i) {
        GameObject* d = At(names[i]);
        ASSERT_NE(d, nullptr) << names[i];
        // The first copy stands at the entry's own place and later ones add the step: x is 1, 1.5
        // and 2, and the angle 0, 10 and 20 degrees. Fields without a step, such as count 7, are
        // the same in the copies.
        EXPECT_NEAR(d->transform().position().x, 1 + 0.5f * i, 1e-5) << names[i];
        EXPECT_NEAR(d->transform().eulerAngles().z, 10.0f * i, 1e-3) << names[i];
        EXPECT_EQ(d->GetComponent<Probe>()->count, 7);
    }
    // A numbered copy can be the target of a reference by its full name, like an object written by
    // hand.
    EXPECT_EQ(ProbeAt("Watcher")->target.get(), At("Domino (5)"));
    // Unnamed copies keep the entry's name; template copies repeat under a parent too.
    Transform& row = At("Row")->transform();
    // Fatal on a mismatch, because the lines below use the second child.
    ASSERT_EQ(row.childCount(), 2);
    EXPECT_EQ(row.GetChild(1)->gameObject().name(), "Plank");
    EXPECT_EQ(row.GetChild(1)->localPosition(), (Vec3{0, 1, 0}));
    EXPECT_NE(row.GetChild(1)->Find("Hand"), nullptr);

    // A count of 0 is refused as an error and not taken as a way to make no copies.
    EXPECT_FALSE(LoadText(R"({"name":"T","objects":[{"name":"D","repeat":{"count":0}}]})", &err));
    EXPECT_NE(err.find("field 'repeat'"), std::string::npos) << err;
}

TEST_F(AuthoringTest, SceneOnABaseTakesItsObjectsWithOverridesAndAdditions) {
    std::string err;
    ASSERT_TRUE(Load("StageVariant", &err)) << err;
    // The base's objects and marker first, then the scene's own candidate with its marker.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Beam", "Boy", "Crane", "MarkerBoy", "Girl",
                                                     "MarkerGirl"}));
    // The scene is known by its own name and not by that of its base.
    EXPECT_EQ(engine.activeSceneName(), "StageVariant");
    // A field override keeps the component's other fields and references.
    EXPECT_EQ(ProbeAt("Beam")->count, 2);
    EXPECT_EQ(ProbeAt("Beam")->label, "beam");
    EXPECT_EQ(ProbeAt("Beam")->target.get(), At("Boy"));
    // A child gets a new place and an added component that points at an added object.
    EXPECT_EQ(At("Beam/Tip")->transform().localPosition(), (Vec3{3, 0, 0}));
    // The component is added by the override, so its presence is checked before its reference is
    // followed.
    ASSERT_NE(ProbeAt("Beam/Tip"), nullptr);
    EXPECT_EQ(ProbeAt("Beam/Tip")->target.get(), At("Girl"));
    // Paths reach into a template copy of the base.
    EXPECT_FALSE(At("Crane/Boom/Arm/Hand")->activeSelf());
    EXPECT_EQ(ProbeAt("MarkerGirl")->target.get(), At("Girl"));

    // A base may stand on a base; each layer's overrides stay.
    ASSERT_TRUE(Load("StageVariantAgain", &err)) << err;
    EXPECT_EQ(At("Beam")->transform().position(), (Vec3{0, 2, 0}));
    EXPECT_EQ(ProbeAt("Beam")->count, 2);
    // The base itself is loaded last, in the same engine that built two scenes on it. A count of 2
    // here would mean that an override had been written into the base's own data.
    ASSERT_TRUE(Load("Stage", &err)) << err;
    EXPECT_EQ(ProbeAt("Beam")->count, 1) << "building on a base must not change it";
}

TEST_F(AuthoringTest, SceneBaseFaultsAreContentErrorsOfTheNamingFile) {
    // A chain of bases is followed until one repeats: T leads to LoopA, LoopA to LoopB, and LoopB
    // back to LoopA, so the message names LoopB.json, where the circle closes. An override with a
    // misspelled field such as "cont" is reported and not ignored.
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"name":"T","base":"Nope"})",
         "scenes/T.json: base scene 'Nope' cannot be loaded: content/scenes/Nope.json"},
        {R"({"name":"T","base":"LoopA"})",
         "content/scenes/LoopB.json: base scene 'LoopA' leads back to itself "
         "(T -> LoopA -> LoopB -> LoopA)"},
        {R"({"name":"T","base":"Stage","overrides":{"Beam/Nail":{"active":false}}})",
         "object 'Beam/Nail', field 'overrides': no object at this path in the base scene"},
        {R"({"name":"T","base":"Stage","overrides":{"Beam":{"components":[{"type":"Probe","cont":1}]}}})",
         "field 'Probe.cont'"},
        {R"({"name":"T","objects":[],"overrides":{"Beam":{}}})", "this one has no \"base\""},
        {R"({"name":"T","base":7})", "\"base\" names a scene"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(LoadText(c.scene, &err)) << c.scene;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.scene << ": " << err;
    }
}

TEST(ColourParse, HexAndListForms) {
    // Hex 80 is 128, so it gives 128 / 255, about 0.502, and not exactly 0.5. Six digits leave
    // alpha at 1 and eight set it; four or seven digits are refused. A list needs three or four
    // members, and they must be numbers.
    struct Case {
        nlohmann::json value;
        bool ok;
        Color expected;
    } cases[] = {
        {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#FF800080", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {nlohmann::json::array({0.5, 0.25, 1}), true, {0.5f, 0.25f, 1, 1}},
        {nlohmann::json::array({0.5, 0.25, 1, 0}), true, {0.5f, 0.25f, 1, 0}},
        {"ff8000", false, {}},
        {"#ff80", false, {}},
        {"#ff8000a", false, {}},
        {"#gg8000", false, {}},
        {nlohmann::json::array({1, 1}), false, {}},
        {nlohmann::json::array({1, "1", 1}), false, {}},
    };
    for (const auto& c : cases) {
        // Starts with a colour that no case expects, so the check below can tell that a refused
        // value leaves the output untouched.
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_EQ(ReadColor(c.value, out), c.ok) << c.value.dump();
        EXPECT_EQ(out, c.ok ? c.expected : Color(0.1f, 0.2f, 0.3f, 0.4f)) << c.value.dump();
    }
}

TEST_F(AuthoringTest, ColourFieldsTakeHexStrings) {
    std::string err;
    ASSERT_TRUE(LoadText(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"Probe","tint":"#00ff0080"}]}]})",
                         &err))
        << err;
    EXPECT_EQ(ProbeAt("A")->tint, (Color{0, 1, 0, 128 / 255.0f}));
    EXPECT_FALSE(LoadText(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"Probe","tint":"#00ff0"}]}]})",
                          &err));
    // Five digits are refused, and the message names the component and the field so that the place
    // in the scene can be found.
    EXPECT_NE(err.find("field 'Probe.tint'"), std::string::npos) << err;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentFormat, RewritesToTheCanonicalLayoutAndKeepsValues) {
    // The ordered type keeps the members in the order of the file, where the plain one would sort
    // them by name before the formatter saw them.
    auto messy = nlohmann::ordered_json::parse(ReadFile(kData + "/fmt/unformatted.json"));
    std::string expected = ReadFile(kData + "/fmt/formatted.json");
    std::string once = FormatContentJson(messy);
    EXPECT_EQ(once, expected);
    // Formatted text must come out unchanged, or a check would refuse the formatter's own output.
    EXPECT_EQ(FormatContentJson(nlohmann::ordered_json::parse(once)), once);
    // Compared as plain JSON, where the order of members does not count, so this looks at the
    // values alone.
    EXPECT_EQ(nlohmann::json::parse(once),
              nlohmann::json::parse(ReadFile(kData + "/fmt/unformatted.json")));
}

TEST(ContentFormat, CheckFailsListingUnformattedFilesAndFmtFixesThem) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("pelmora-fmt-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(kData + "/fmt/unformatted.json", dir / "a.json");
    fs::copy_file(kData + "/fmt/formatted.json", dir / "b.json");

    auto check = RunSim("fmt --check --content '" + dir.string() + "'");
    // Status 1 means that a file is not formatted; text that is not JSON at all gives 2 further
    // down. A script can tell the two apart.
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("a.json: not formatted"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("b.json"), std::string::npos) << check.out;
    // A check reports and leaves the file as it was; the rewrite comes with the plain command
    // below.
    EXPECT_EQ(ReadFile((dir / "a.json").string()), ReadFile(kData + "/fmt/unformatted.json"));

    auto fix = RunSim("fmt '" + (dir / "a.json").string() + "'");
    EXPECT_EQ(fix.status, 0) << fix.out;
    EXPECT_EQ(ReadFile((dir / "a.json").string()), ReadFile(kData + "/fmt/formatted.json"));
    EXPECT_EQ(RunSim("fmt --check --content '" + dir.string() + "'").status, 0);

    // The unnamed stream is destroyed at the end of this statement, so the text is in the file
    // before the command runs. The file is made this late because it would spoil the folder check
    // above.
    std::ofstream(dir / "bad.json") << "{ not json";
    auto bad = RunSim("fmt --check '" + (dir / "bad.json").string() + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("bad.json: not valid JSON"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pelmora
