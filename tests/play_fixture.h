// A test level for the level UI: the level UI template, a Managerlv, two characters with
// choice markers, a falling ball that kills whoever it lands on, and a test script that Play
// starts. The characters are the test's own ChoiceTarget with the death hook characters follow:
// write Uimanager.dieObject only while it is empty and only for a character with a marker.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "economy/WatcADSbutton.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/physics2d.h"
#include "platform/platform_components.h"
#include "platform/prefs.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "seams/ChoiceTarget.h"
#include "seams/GameComponents.h"
#include "seams/ShellLinks.h"
#include "services/FibaseRemod.h"
#include "stage/LevelKit.h"
#include "state/PelmoraData.h"

namespace pelmora::testing {

// A hit by the ball leads from OnCollisionEnter2D to Ondie and on to the Uimanager. Tests also
// call Ondie directly when they need a death at a chosen moment.
class TestCharacter : public Component, public ChoiceTarget {
  public:
    // Filled from outside through the reference that ChoseUi() hands out. It stays empty for a
    // character no marker points at, and Ondie takes that as "do not record".
    Ref<GameObject> choseUi;
    Ref<GameObject>& ChoseUi() override { return choseUi; }
    void Fields(FieldVisitor& v) override { v.Field("choseUi", choseUi); }

    void Ondie() {
        Uimanager* ui = Uimanager::instance.get();
        // The first death sticks: if Boy dies and then Girl, dieObject remains Boy. Without the
        // last check a later death would replace the one the verdict is about.
        if (choseUi && ui && !ui->dieObject) ui->dieObject = &gameObject();
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (c.gameObject && c.gameObject->CompareTag("ball")) Ondie();
    }
};

/// The level's script: Play drops the ball.
class TestLevelScript : public Component {
  public:
    // Set by name from the scene's JSON. A test can clear it to get a Play in which nothing falls.
    Ref<GameObject> ball;
    int plays = 0;
    // -1 means Play has not run; the test level itself passes 2.
    int variant = -1;
    void Fields(FieldVisitor& v) override { v.Field("ball", ball); }
    // The ball's object is inactive in the scene, so it hangs in place until this call. The
    // counter lets a test prove that a refused Play never got here.
    void Play(int v) {
        ++plays;
        variant = v;
        if (ball) ball->SetActive(true);
    }
};

/// Records the named sounds in order.
class TestSounds : public Component, public SoundLink {
  public:
    // Repeats are kept, so a test can count how often a name was played.
    std::vector<std::string> played;
    int combos = 0;
    void PlayNamed(std::string_view name) override { played.emplace_back(name); }
    void OnCombo() override { ++combos; }
};

/// The level number the test script is registered under.
constexpr int kTestLevel = 900;

// Every test gets its own engine and its own temporary data folder, so saved values cannot leak
// from one test to the next. Static state is not covered by that and is reset by hand in SetUp and
// TearDown.
class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, which is why it needs a writable string and
        // why root is copied only afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-play-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine =
            std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 3});
        // Setting PLAY_ECHO to any value, even an empty one, turns the echo on.
        engine->log().SetEcho(getenv("PLAY_ECHO") != nullptr);
        // Scene JSON names its components by string, so every type the level uses has to be
        // registered before the first LoadLevel.
        RegisterPlatformComponents(engine->registry());
        RegisterStateComponents(engine->registry());
        RegisterServicesComponents(engine->registry());
        RegisterPlayComponents(engine->registry());
        RegisterEconomyComponents(engine->registry());
        RegisterLocaleComponents(engine->registry());  // the level UI labels
        engine->registry().Add<TestCharacter>("TestCharacter");
        engine->registry().Add<TestLevelScript>("TestLevelScript");
        engine->registry().Add<TestSounds>("TestSounds");
        InstallPlatformSystems(*engine);
        engine->SetDataFolder(std::make_unique<DataFolder>(root));
        engine->SetDevice(std::make_unique<TestDevice>());
        // The number must match the end of the default scene name, "StoryLv900", since that is how
        // the level finds its script. The table is not part of the engine, so TearDown has to take
        // the row out again.
        LevelScripts().Add(ModChose::story, kTestLevel,
                           PlayEntryVariant<TestLevelScript>(&TestLevelScript::Play));
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        WatcADSbutton::combo = 0;
    }
    void TearDown() override {
        // The engine goes first, while the script row and the data folder it was using still
        // exist.
        engine.reset();
        LevelScripts().Remove(ModChose::story, kTestLevel);
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        WatcADSbutton::combo = 0;
        std::filesystem::remove_all(root);
    }

    static nlohmann::json Character(const std::string& name, float x) {
        return {{"name", name},
                {"position", {x, 0, 0}},
                {"components",
                 {{{"type", "TestCharacter"}},
                  {{"type", "Rigidbody2D"}, {"bodyType", 2}},
                  {{"type", "BoxCollider2D"}, {"size", {1, 2}}}}},
                {"children", {{{"name", "Model"}, {"position", {0, 1, 0}}}}}};
    }
    // "taget" holds the character's name, so a character of that name must be in the same scene.
    // This link is what pairs the two.
    static nlohmann::json Marker(const std::string& name, const std::string& target) {
        return {{"template", "choice_marker"},
                {"name", name},
                {"components", {{{"type", "ChooseEnamy"}, {"taget", target}}}}};
    }

    /// The test level: `extra` objects are appended (a remote record, a catalogue, sounds).
    void LoadLevel(const std::string& sceneName = "StoryLv" + std::to_string(kTestLevel),
                   nlohmann::json extra = nlohmann::json::array()) {
        // The ball hangs at x = -2, right above Boy. With radius 0.4 it reaches x = -1.6, while
        // Girl's box, 1 wide around x = 2, begins at 1.5, so a straight fall can only hit Boy.
        // Moving any of them changes who dies. The theScript value 2 is the variant tests expect
        // when no catalogue is loaded.
        nlohmann::json objects = {
            {{"template", "level_ui"}, {"name", "LevelUI"}},
            {{"name", "Managerlv"}, {"components", {{{"type", "Managerlv"}, {"theScript", 2}}}}},
            Character("Boy", -2),
            Character("Girl", 2),
            Character("Bystander", 6),
            Marker("MarkerBoy", "Boy"),
            Marker("MarkerGirl", "Girl"),
            {{"name", "Ball"},
             {"tag", "ball"},
             {"active", false},
             {"position", {-2, 4, 0}},
             {"components",
              {{{"type", "Rigidbody2D"}}, {{"type", "CircleCollider2D"}, {"radius", 0.4}}}}},
            {{"name", "Script"}, {"components", {{{"type", "TestLevelScript"}, {"ball", "Ball"}}}}},
            {{"name", "Sounds"}, {"components", {{{"type", "TestSounds"}}}}},
        };
        for (auto& e : extra) objects.push_back(e);
        std::string err;
        nlohmann::json doc = {{"name", sceneName}, {"objects", objects}};
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on. The same
        // holds for Tap, OpenChoice and SetRemote.
        ASSERT_TRUE(engine->LoadSceneFromJson(doc, "test", &err)) << err;
    }
    /// A remote configuration object that does not fetch.
    static nlohmann::json Remote() {
        return {{"name", "Remote"},
                {"components", {{{"type", "FibaseRemod"}, {"getDataConfix", false}}}}};
    }
    /// Replaces the remote configuration object's record with `record`'s members.
    void SetRemote(nlohmann::json record) {
        // Needs a level loaded with Remote() among its extra objects, otherwise there is no
        // instance to change.
        auto* remote = FibaseRemod::instance.get();
        ASSERT_NE(remote, nullptr);
        std::vector<std::string> problems;
        remote->dataConfig = ApiLoadForPelmora::FromJson(record, "test", &problems);
    }

    void Run(double seconds) { engine->RunFor(seconds); }
    // Looked up on each call, so it follows the current level after a reload. A level must be
    // loaded, as there is no null check here or in script() and sounds().
    Uimanager& ui() { return *Uimanager::instance; }
    // Inactive objects are included because tests look at things that start out hidden, such as
    // the ball.
    GameObject* Obj(const std::string& path) { return engine->FindIncludingInactive(path); }
    TestLevelScript& script() { return *Obj("Script")->GetComponent<TestLevelScript>(); }
    TestSounds& sounds() { return *Obj("Sounds")->GetComponent<TestSounds>(); }
    PrefsStore& prefs() { return engine->prefs(); }
    void Tap(const std::string& name) {
        GameObject* o = engine->Find(name);
        ASSERT_NE(o, nullptr) << name;
        // OnTap is called straight on the components, without a screen position, so a passing Tap
        // does not prove that nothing covers the object.
        for (auto& c : o->components()) c->OnTap();
    }
    /// Opens the choice phase and runs until the hourglass opens the choice.
    void OpenChoice() {
        ui().OnOnCompleteStartStory();
        // The choice is still closed 2.0 s after the opening ends, as the first test in
        // play_test.cpp checks; 2.2 s is just enough to pass that point.
        Run(2.2);
        ASSERT_TRUE(ui().isChoose);
    }

    std::string root;
    std::unique_ptr<Engine> engine;
};

}  // namespace pelmora::testing
