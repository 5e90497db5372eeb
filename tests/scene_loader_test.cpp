// Tests for scenes and templates from files: template instances with their patches, reference
// paths, background loading, and one case per kind of content error (each names file, object
// and field, and leaves the running scene as it was).
#include "platform/scene_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// Stands in for a game component: it has one field for each kind of value these tests put in JSON,
// from plain numbers to references to an object, a transform or another component. The initial
// values matter, since a field that the JSON leaves out should still hold them.
class Probe : public Component {
  public:
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vec3 offset;
    std::vector<int> steps;
    Ref<GameObject> target;
    Ref<Transform> point;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> list;
    // Static, so it counts across all instances and outlives a single test; the fixture's
    // constructor sets it back to zero.
    static int destroyed;

    // The strings given here are the keys used in the JSON. They also form the second half of
    // names such as `Probe.count` in error messages, and a key not listed here, like `bogus`, is
    // reported as an error.
    void Fields(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("flag", flag);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("steps", steps);
        v.Field("target", target);
        v.Field("point", point);
        v.Field("peer", peer);
        v.Field("list", list);
    }
    void OnDestroy() override { ++destroyed; }
};
int Probe::destroyed = 0;

// A second type without fields, used where a test needs a component that the box template does not
// already have.
class Other : public Component {};

// The root's Probe refers to its own instance through "./Lid" and ".", so two boxes in one scene
// must end up with different targets. Foot has no Probe, which lets a test tell an override that
// adds a component from one that patches an existing component.
const char* kBoxTemplate = R"({
  "name": "Box",
  "tag": "box",
  "components": [ { "type": "Probe", "count": 1, "label": "box", "target": "./Lid", "point": "." } ],
  "children": [
    { "name": "Lid", "position": [0, 1, 0], "components": [ { "type": "Probe", "label": "lid" } ] },
    { "name": "Base", "children": [ { "name": "Foot" } ] }
  ]
})";

class SceneLoaderTest : public ::testing::Test {
  protected:
    SceneLoaderTest() {
        std::string pattern = (fs::temp_directory_path() / "pelmora-scenes-XXXXXX").string();
        // `mkdtemp` replaces the X's in the buffer it is given, so `pattern` must be a writable
        // string and holds the real folder name only after the call.
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        fs::create_directories(dir_ + "/scenes");
        fs::create_directories(dir_ + "/templates");
        Write("templates/box.json", kBoxTemplate);
        // The smallest valid scene: one root with one Probe. Tests that leave this scene therefore
        // expect exactly one destroyed Probe.
        Write("scenes/Good.json",
              R"({"name":"Good","objects":[{"name":"Keeper","components":[{"type":"Probe"}]}]})");
        engine = std::make_unique<Engine>(EngineConfig{dir_, 1});
        engine->log().SetEcho(false);
        // JSON refers to components by these names, so registration has to come before any load
        // that uses them.
        engine->registry().Add<Probe>("Probe");
        engine->registry().Add<Other>("Other");
        // Clears what earlier tests in the same process have counted.
        Probe::destroyed = 0;
    }
    ~SceneLoaderTest() override {
        // The engine goes first, while its content folder still exists. The `error_code` overload
        // below keeps a failed removal from throwing out of a destructor.
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk when
        // the method returns. An existing file is replaced, and the parent folder must already
        // exist.
        std::ofstream(dir_ + "/" + relative) << text;
    }
    // Loads from memory; "scenes/T.json" is just the name passed along, and no such file is
    // written. `parse` throws on malformed text, so the broken JSON case goes through a real file
    // and `LoadSceneNow` instead.
    bool Load(const std::string& json, std::string* err) {
        return engine->LoadSceneFromJson(nlohmann::json::parse(json), "scenes/T.json", err);
    }
    // Looks through inactive objects too. Null means either that the path leads nowhere or that
    // the object there has no Probe.
    Probe* ProbeAt(const std::string& path) {
        GameObject* g = engine->FindIncludingInactive(path);
        return g ? g->GetComponent<Probe>() : nullptr;
    }

    // The content root, holding `scenes` and `templates`.
    std::string dir_;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoaderTest, PlainObjectsWithFieldsAndTransforms) {
    std::string err;
    ASSERT_TRUE(Load(R"({"name":"T","objects":[
        {"name":"A","tag":"thing","position":[1,2],"rotation":90,"scale":2,
         "components":[{"type":"Probe","count":3,"speed":2.5,"flag":true,"label":"x",
                        "offset":[1,2,3],"steps":[4,5]},
                       {"type":"Other","enabled":false}],
         "children":[{"name":"Hidden","active":false}]}]})",
                     &err))
        << err;
    EXPECT_EQ(engine->activeSceneName(), "T");
    Probe* p = ProbeAt("A");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "x");
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(p->steps, (std::vector<int>{4, 5}));
    GameObject& a = p->gameObject();
    EXPECT_EQ(a.tag(), "thing");
    // Two numbers are enough for a position: [1,2] gives z = 0.
    EXPECT_EQ(a.transform().position(), (Vec3{1, 2, 0}));
    // A single number for rotation is an angle in degrees about z.
    EXPECT_NEAR(a.transform().eulerAngles().z, 90, 1e-3);
    // A single number for scale applies to all three axes, so 2 becomes (2, 2, 2).
    EXPECT_EQ(a.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(a.GetComponent<Other>()->enabled());
    // `Find` skips inactive objects, so the pair of checks shows that Hidden was built and is
    // merely inactive.
    EXPECT_EQ(engine->Find("A/Hidden"), nullptr);
    EXPECT_NE(engine->FindIncludingInactive("A/Hidden"), nullptr);
}

TEST_F(SceneLoaderTest, TemplateInstancesTakeTheirPatches) {
    std::string err;
    // B1 is patched in three ways: by component type on the root, by name among the direct
    // children, and by path for the deeper Foot. The second box has no patches and serves as the
    // control.
    ASSERT_TRUE(Load(R"({"name":"T","objects":[
        {"template":"box","name":"B1","position":[5,0,0],
         "components":[{"type":"Probe","count":7},{"type":"Other"}],
         "children":[{"name":"Lid","active":false},{"name":"Extra","components":[{"type":"Probe"}]}],
         "overrides":{"Base/Foot":{"tag":"foot","components":[{"type":"Probe","label":"deep"}]}}},
        {"template":"box"}]})",
                     &err))
        << err;
    Probe* b1 = ProbeAt("B1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->count, 7) << "the instance patches the template's component";
    EXPECT_EQ(b1->label, "box") << "fields the patch leaves alone keep the template's value";
    // An entry of a type that the template already has is merged into that component, not added as
    // a second one.
    EXPECT_EQ(b1->gameObject().GetComponents<Probe>().size(), 1u);
    EXPECT_NE(b1->gameObject().GetComponent<Other>(), nullptr) << "a new type is added";
    EXPECT_EQ(b1->gameObject().tag(), "box");
    EXPECT_EQ(b1->transform().position(), (Vec3{5, 0, 0}));

    GameObject* lid = engine->FindIncludingInactive("B1/Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->activeSelf()) << "a child patch by name";
    EXPECT_EQ(lid->GetComponent<Probe>()->label, "lid");
    // The template's Lid and Base plus the new Extra make three; the Lid entry matched by name and
    // added nothing.
    EXPECT_EQ(b1->transform().childCount(), 3) << "an unknown child name adds a child";
    EXPECT_NE(ProbeAt("B1/Extra"), nullptr);
    Probe* foot = ProbeAt("B1/Base/Foot");
    ASSERT_NE(foot, nullptr) << "an override by path adds a component";
    EXPECT_EQ(foot->label, "deep");
    EXPECT_EQ(foot->gameObject().tag(), "foot");

    EXPECT_EQ(b1->target.get(), lid) << "\"./Lid\" points into this instance";
    EXPECT_EQ(b1->point.get(), &b1->transform()) << "\".\" is the instance root";
    Probe* plain = ProbeAt("Box");
    ASSERT_NE(plain, nullptr) << "an instance without a name keeps the template's";
    EXPECT_EQ(plain->count, 1);
    // Lid is the template's first child, so this box must point at its own Lid and not at B1's.
    EXPECT_EQ(plain->target.get(), &plain->transform().GetChild(0)->gameObject());
    EXPECT_FALSE(plain->transform().Find("Extra"));
    EXPECT_FALSE(plain->transform().Find("Base/Foot")->gameObject().GetComponent<Probe>())
        << "patches do not leak into the template";
}

TEST_F(SceneLoaderTest, ReferencesResolveAfterTheSceneIsBuilt) {
    std::string err;
    // Holder comes first and refers to objects listed after it, so its references cannot be
    // resolved while it is being built. "B1:Probe" names the component type explicitly, while
    // "Holder" leaves it to the field's type; "@box" refers to the template itself, not to an
    // instance.
    ASSERT_TRUE(Load(R"({"name":"T","objects":[
        {"name":"Holder","components":[{"type":"Probe",
            "target":"Late/Child","point":"Late","peer":"B1:Probe",
            "list":["Late","B1/Lid",null,""]}]},
        {"name":"Icons","components":[{"type":"Probe","target":"@box","peer":"Holder"}]},
        {"name":"Late","children":[{"name":"Child"}]},
        {"template":"box","name":"B1"}]})",
                     &err))
        << err;
    Probe* h = ProbeAt("Holder");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->target.get(), engine->Find("Late/Child")) << "a path to a later object";
    EXPECT_EQ(h->point.get(), &engine->Find("Late")->transform());
    EXPECT_EQ(h->peer.get(), ProbeAt("B1"));
    // Null and "" keep their places as empty entries, so the positions of the others do not shift.
    ASSERT_EQ(h->list.size(), 4u);
    EXPECT_EQ(h->list[0].get(), engine->Find("Late"));
    EXPECT_EQ(h->list[1].get(), engine->Find("B1/Lid"));
    EXPECT_FALSE(h->list[2]);
    EXPECT_FALSE(h->list[3]);
    Probe* icons = ProbeAt("Icons");
    ASSERT_TRUE(icons->target);
    EXPECT_TRUE(icons->target->isPrototype());
    EXPECT_EQ(icons->target.get(), engine->Template("box"));
    EXPECT_EQ(icons->peer.get(), h) << "a component field takes the object's component";

    auto dump = DumpFields(*h);
    EXPECT_EQ(dump["target"], "Late/Child");
    // The dump shows the template's object name, "Box", although the scene referred to it as
    // "@box".
    EXPECT_EQ(DumpFields(*icons)["target"], "@Box");
}

TEST_F(SceneLoaderTest, ContentErrorsNameFileObjectAndFieldAndKeepTheScene) {
    // Cut off in the middle of an object, so it fails in the parser before any scene content is
    // looked at.
    Write("scenes/BadJson.json", R"({"name": "BadJson", "objects": [ {"name": )");
    Write("scenes/UnknownComponent.json",
          R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})");
    Write("scenes/UnknownField.json",
          R"({"objects":[{"name":"A","components":[{"type":"Probe","bogus":1}]}]})");
    Write("scenes/WrongType.json",
          R"({"objects":[{"name":"A","components":[{"type":"Probe","count":"five"}]}]})");
    Write("scenes/WrongVector.json",
          R"({"objects":[{"name":"A","components":[{"type":"Probe","offset":[1]}]}]})");
    Write("scenes/Unresolved.json",
          R"({"objects":[{"name":"A","components":[{"type":"Probe","target":"Nowhere/X"}]}]})");
    Write("scenes/NoComponent.json",
          R"({"objects":[{"name":"A","components":[{"type":"Probe","peer":"B"}]},{"name":"B"}]})");
    Write("scenes/MissingTemplate.json", R"({"objects":[{"template":"ghost","name":"G"}]})");
    // The fault sits in the template, and the scene that uses it is valid in itself. The error has
    // to name both files, so that the reader finds the one to edit as well as the scene affected.
    Write("templates/broken.json",
          R"({"name":"Broken","components":[{"type":"Probe","speed":"fast"}]})");
    Write("scenes/BrokenTemplate.json", R"({"objects":[{"template":"broken","name":"Br"}]})");
    Write("scenes/BadTransform.json", R"({"objects":[{"name":"A","position":"up"}]})");

    // All strings in `mentions` must occur somewhere in the error text; their order and the
    // wording between them are left free.
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;
    };
    // Paths in messages start with "content/" although the folder on disk is a temporary one with
    // another name. The last entry, Missing, has no file written for it on purpose.
    const Case cases[] = {
        {"BadJson", {"content/scenes/BadJson.json", "parse"}},
        {"UnknownComponent",
         {"content/scenes/UnknownComponent.json", "object 'A/B'", "unknown component", "Nope"}},
        {"UnknownField", {"content/scenes/UnknownField.json", "object 'A'", "Probe.bogus"}},
        {"WrongType", {"content/scenes/WrongType.json", "object 'A'", "Probe.count", "string"}},
        {"WrongVector", {"content/scenes/WrongVector.json", "object 'A'", "Probe.offset"}},
        {"Unresolved",
         {"content/scenes/Unresolved.json", "object 'A'", "Probe.target", "Nowhere/X"}},
        {"NoComponent", {"content/scenes/NoComponent.json", "object 'A'", "Probe.peer"}},
        {"MissingTemplate",
         {"content/scenes/MissingTemplate.json", "object 'G'", "template", "ghost"}},
        {"BrokenTemplate",
         {"content/scenes/BrokenTemplate.json", "content/templates/broken.json", "Probe.speed"}},
        {"BadTransform", {"content/scenes/BadTransform.json", "object 'A'", "position"}},
        {"Missing", {"scenes/Missing.json", "not found"}},
    };

    std::string err;
    ASSERT_TRUE(engine->LoadSceneNow("Good", &err)) << err;
    engine->Frame(1.0f / 60);
    // The pointer is kept so that the loop can tell the same object from an equal one built by a
    // reload.
    GameObject* keeper = engine->Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    const size_t roots = engine->roots().size();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow(c.scene, &error)) << c.scene;
        for (const auto& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.scene << ": '" << m << "' in\n"
                                                        << error;
        // Runs a frame after the failure, so that a scene switch or destruction put off to the end
        // of the frame would show up in the checks below.
        engine->Frame(1.0f / 60);
        EXPECT_EQ(engine->activeSceneName(), "Good") << c.scene;
        EXPECT_EQ(engine->Find("Keeper"), keeper) << c.scene;
        EXPECT_EQ(engine->roots().size(), roots) << c.scene << ": nothing of it is left";
        // The counter is shared by all Probes, so it would also catch `OnDestroy` being called on
        // a Probe of the rejected scene.
        EXPECT_EQ(Probe::destroyed, 0) << c.scene << ": the running scene was not touched";
    }
}

TEST_F(SceneLoaderTest, EveryErrorOfAFileIsReported) {
    std::string err;
    // Three errors across two objects, two of them in one component: loading must go on collecting
    // after the first. `true` is also not accepted as a number for `count`.
    EXPECT_FALSE(Load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","count":true,"bogus":1}]},
        {"name":"B","components":[{"type":"Nope"}]}]})",
                      &err));
    EXPECT_NE(err.find("Probe.count"), std::string::npos) << err;
    EXPECT_NE(err.find("Probe.bogus"), std::string::npos) << err;
    EXPECT_NE(err.find("Nope"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, LoadAtEndOfFrameAndInTheBackground) {
    Write("scenes/Next.json", R"({"name":"Next","objects":[{"name":"N"}]})");
    std::string err;
    ASSERT_TRUE(engine->LoadSceneNow("Good", &err)) << err;
    EXPECT_TRUE(engine->LoadScene("Next"));
    EXPECT_EQ(engine->activeSceneName(), "Good") << "the switch waits for the end of the frame";
    engine->Frame(1.0f / 60);
    EXPECT_EQ(engine->activeSceneName(), "Next");
    // The one Probe is Keeper's, destroyed by the switch away from Good.
    EXPECT_EQ(Probe::destroyed, 1);

    // A missing scene is refused at the call itself, and the frame that follows must not switch to
    // anything.
    EXPECT_FALSE(engine->LoadScene("Missing"));
    EXPECT_TRUE(engine->log().Contains("Missing"));
    engine->Frame(1.0f / 60);
    EXPECT_EQ(engine->activeSceneName(), "Next");

    auto op = engine->LoadSceneAsync("Good");
    float last = op->progress;
    int frames = 0;
    // The frame limit turns a load that never finishes into a failed check instead of a hang.
    // Until the load is done, progress may not fall or pass 0.9 and the old scene stays active;
    // 1.0 is seen only after the switch.
    while (!op->isDone && frames < 30) {
        EXPECT_LE(op->progress, 0.9f);
        EXPECT_GE(op->progress, last);
        EXPECT_EQ(engine->activeSceneName(), "Next");
        last = op->progress;
        engine->Frame(1.0f / 60);
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine->activeSceneName(), "Good");
    EXPECT_GT(frames, 1) << "a background load spreads over frames";

    auto missing = engine->LoadSceneAsync("Missing");
    EXPECT_TRUE(missing->failed);
    // A failed load never counts as done, so code that waits for `isDone` alone would wait
    // forever; it has to look at `failed` as well.
    EXPECT_FALSE(missing->isDone);
}

TEST_F(SceneLoaderTest, AwakeRunsOnceTheWholeSceneIsLinked) {
    // Records what `Awake` sees at the moment it runs, since looking at `target` after the load
    // could not show whether it was set in time.
    struct Checker : public Component {
        Ref<GameObject> target;
        bool sawTarget = false;
        void Fields(FieldVisitor& v) override { v.Field("target", target); }
        void Awake() override { sawTarget = bool(target); }
    };
    engine->registry().Add<Checker>("Checker");
    std::string err;
    // A comes before Z, so `target` can be set in `Awake` only if references are linked after all
    // objects exist and before the first `Awake`.
    ASSERT_TRUE(Load(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"Checker","target":"Z"}]},{"name":"Z"}]})",
                     &err))
        << err;
    auto* c = engine->Find("A")->GetComponent<Checker>();
    EXPECT_TRUE(c->sawTarget);
}

}  // namespace
}  // namespace pelmora
