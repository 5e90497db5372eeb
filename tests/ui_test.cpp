// UI widgets: which object a tap reaches in an overlapping stack, and the widgets' handlers.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/platform_components.h"
#include "platform/render.h"

namespace pelmora {
namespace {

/// Takes every tap and counts them; answers the "SetMode" message with its argument.
class TapCounter : public Component {
  public:
    int taps = 0;
    int lastMode = -1;
    bool OnTap() override {
        ++taps;
        return true;
    }
    void Messages(MessageTable& m) override {
        m.On("SetMode", [this](const MessageTable::Arg& a) { lastMode = a.i; });
    }
};

/// Answers "Again" by loading a scene at once, as watching a level again does: the clicked
/// button, this object and everything else of the old scene are gone when it returns.
class SceneSwap : public Component {
  public:
    static inline int swaps = 0;
    void Messages(MessageTable& m) override {
        m.On("Again", [this] {
            ++swaps;
            std::string err;
            engine().LoadSceneFromJson(
                nlohmann::json::parse(R"({"name": "Next", "objects": [{"name": "Fresh"}]})"),
                "test", &err);
        });
    }
};

std::unique_ptr<Engine> MakeEngine() {
    auto engine =
        std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine->log().SetEcho(false);
    RegisterUiComponents(engine->registry());
    RegisterRenderComponents(engine->registry());
    InstallUi(*engine);
    InstallRender(*engine);
    engine->registry().Add<TapCounter>("TapCounter");
    engine->registry().Add<SceneSwap>("SceneSwap");
    return engine;
}

void Load(Engine& engine, const char* text) {
    std::string err;
    ASSERT_TRUE(engine.LoadSceneFromJson(nlohmann::json::parse(text), "test", &err)) << err;
}

// Two canvases drawn over the screen centre (540, 960), and a world marker under them at the
// camera's centre. "Popup" comes first in the scene, so at equal order "Hud" is above it. The
// "Hud" root takes taps that bubble up to it.
const char* kStack = R"({"name": "T", "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Marker", "components": [{"type": "TapTarget"}, {"type": "TapCounter"}]},
  {"name": "Popup", "components": [{"type": "Canvas"}], "children": [
    {"name": "PopupBtn", "position": [540, 960, 0],
     "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "TapCounter"}], "children": [
    {"name": "Back", "position": [540, 960, 0],
     "components": [{"type": "UiRect", "size": [400, 400]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Front", "position": [540, 960, 0],
     "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "position": [540, 960, 0],
       "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Text", "text": "Go"}]}]}]}
]})";

TEST(UiTap, ReachesTopmostActiveObject) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> setup;
        Vec2 point;
        bool taken;
        const char* clicked;  // button clicked, "Marker" for the world object, "" for none
    };
    auto find = [](Engine& e, const char* path) { return e.FindIncludingInactive(path); };
    const Case cases[] = {
        {"later sibling above earlier", [](Engine&) {}, {620, 960}, true, "Front"},
        {"label child bubbles to its button", [](Engine&) {}, {540, 960}, true, "Front"},
        {"hidden top widget lets the tap through",
         [&](Engine& e) { find(e, "Hud/Front")->SetActive(false); },
         {540, 960},
         true,
         "Back"},
        {"non-interactable button swallows the tap, its parent never sees it",
         [&](Engine& e) { find(e, "Hud/Front")->GetComponent<Button>()->interactable = false; },
         {540, 960},
         true,
         ""},
        {"outside the front button the back one takes it",
         [](Engine&) {},
         {540, 1120},
         true,
         "Back"},
        {"a graphic without a widget bubbles to the canvas root",
         [&](Engine& e) { find(e, "Hud/Back")->GetComponent<Button>()->SetEnabled(false); },
         {540, 1120},
         true,
         "Hud"},
        {"higher canvas order wins over scene order",
         [&](Engine& e) { find(e, "Popup")->GetComponent<Canvas>()->sortingOrder = 1; },
         {540, 960},
         true,
         "PopupBtn"},
        {"a disabled graphic catches nothing",
         [&](Engine& e) {
             find(e, "Hud/Front")->GetComponent<Image>()->SetEnabled(false);
             find(e, "Hud/Front/Label")->SetActive(false);
         },
         {540, 960},
         true,
         "Back"},
        {"no UI under the point: the world object takes it",
         [&](Engine& e) {
             find(e, "Hud")->SetActive(false);
             find(e, "Popup")->SetActive(false);
         },
         {540, 960},
         true,
         "Marker"},
        {"nothing under the point",
         [&](Engine& e) { find(e, "Hud")->SetActive(false); },
         {10, 10},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = MakeEngine();
        Load(*engine, kStack);
        std::vector<std::string> clicks;
        for (const char* path : {"Hud/Back", "Hud/Front", "Popup/PopupBtn"}) {
            std::string name = find(*engine, path)->name();
            find(*engine, path)->GetComponent<Button>()->onClick.AddListener([&clicks, name] {
                clicks.push_back(name);
            });
        }
        c.setup(*engine);
        bool taken = UiInput::TapAtScreen(*engine, c.point);
        for (const char* counter : {"Hud", "Marker"})
            if (find(*engine, counter)->GetComponent<TapCounter>()->taps > 0)
                clicks.push_back(counter);
        EXPECT_EQ(taken, c.taken);
        std::vector<std::string> want;
        if (*c.clicked) want.push_back(c.clicked);
        EXPECT_EQ(clicks, want);
    }
}

TEST(UiTap, WorldSpaceCanvasUsesTheCamera) {
    auto engine = MakeEngine();
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [2, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Stage", "components": [{"type": "Canvas", "worldSpace": true}], "children": [
        {"name": "Mark", "position": [2, 0, 0], "components": [
          {"type": "UiRect", "size": [1, 1]}, {"type": "Image"}, {"type": "TapCounter"}]}]}]})");
    auto* counter = engine->Find("Stage/Mark")->GetComponent<TapCounter>();
    EXPECT_TRUE(UiInput::TapAtScreen(*engine, {540, 960}));
    EXPECT_FALSE(UiInput::TapAtScreen(*engine, {900, 960}));  // 2.8 units to the right
    EXPECT_EQ(counter->taps, 1);
}

TEST(UiWidgets, ToggleAndDropdownTapsActLikeAFinger) {
    auto engine = MakeEngine();
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Sound", "components": [{"type": "Toggle", "isOn": true}]},
      {"name": "Caption", "components": [{"type": "Text"}]},
      {"name": "Lang", "components": [{"type": "Dropdown", "options": ["A", "B"], "value": 1,
                                        "captionText": "Caption"}]}]})");
    auto* toggle = engine->Find("Sound")->GetComponent<Toggle>();
    std::vector<bool> toggled;
    toggle->onValueChanged.AddListener([&](bool on) { toggled.push_back(on); });
    EXPECT_TRUE(toggle->OnTap());
    toggle->SetIsOn(false);  // no change: no call
    EXPECT_TRUE(toggle->OnTap());
    EXPECT_EQ(toggled, (std::vector<bool>{false, true}));
    toggle->interactable = false;
    EXPECT_FALSE(toggle->OnTap());
    EXPECT_TRUE(toggle->isOn());

    auto* drop = engine->Find("Lang")->GetComponent<Dropdown>();
    auto* caption = engine->Find("Caption")->GetComponent<Text>();
    EXPECT_EQ(caption->text, "B");  // shown on waking
    std::vector<int> chosen;
    drop->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    drop->ClearOptions();  // back to 0 without a call
    drop->AddOptions({"English", "French", "German"});
    drop->SetValueWithoutNotify(2);
    EXPECT_EQ(caption->text, "German");
    drop->SetValue(0);
    drop->SetValue(7);  // clamped to the last
    drop->SetValue(2);  // unchanged: no call
    EXPECT_EQ(chosen, (std::vector<int>{0, 2}));
    EXPECT_EQ(drop->selectedText(), "German");
    drop->ClearOptions();
    EXPECT_FALSE(drop->OnTap());  // nothing to choose
    EXPECT_FALSE(drop->isOpen());
}

// A menu canvas clicks when one of its controls takes a tap, not for a tap on a plain picture
// or on a control that is switched off.
TEST(UiWidgets, AMenuCanvasClicksForTheControlsThatTakeATap) {
    auto engine = MakeEngine();
    RegisterAudioComponents(engine->registry());
    InstallAudio(*engine);
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "tapClip": "UIClick"},
                                        {"type": "AudioSource"}],
       "children": [
        {"name": "Go", "components": [{"type": "UiRect"}, {"type": "Button"}]},
        {"name": "Off", "components": [{"type": "UiRect"}, {"type": "Button", "interactable": false}]},
        {"name": "Picture", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})");
    AudioSystem* audio = AudioOf(*engine);
    ASSERT_NE(audio, nullptr);
    bool acted = false;
    UiInput::Deliver(*engine->Find("Canvas/Go"), &acted);
    EXPECT_EQ(audio->PlayCount("UIClick"), 1);
    UiInput::Deliver(*engine->Find("Canvas/Off"), &acted);
    UiInput::Deliver(*engine->Find("Canvas/Picture"), &acted);
    EXPECT_EQ(audio->PlayCount("UIClick"), 1);
}

// Bigger buttons: a control smaller than 48 dp catches taps within 48 dp of its centre;
// a plain picture does not grow.
TEST(UiWidgets, BigTargetsGrowSmallControlsTo48Dp) {
    auto engine = MakeEngine();
    engine->GetSystem<RenderSystem>()->SetScreen(1080, 1920);  // 3 pixels a dp
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Small", "position": [300, 300, 0],
         "components": [{"type": "UiRect", "size": [40, 40]}, {"type": "Image"},
                        {"type": "Button"}]},
        {"name": "Picture", "position": [800, 300, 0],
         "components": [{"type": "UiRect", "size": [40, 40]}, {"type": "Image"}]}]}]})");
    engine->Frame(1.0f / 60);
    // At the reference size a canvas unit is a screen pixel.
    const Vec2 nearSmall{300 + 60, 300}, nearPicture{800 + 60, 300};
    EXPECT_EQ(UiInput::UiObjectAt(*engine, nearSmall), nullptr);
    engine->settings().SetJson("minTapDp", 48);
    EXPECT_EQ(UiInput::UiObjectAt(*engine, nearSmall), engine->Find("Canvas/Small"));
    EXPECT_EQ(UiInput::UiObjectAt(*engine, {300 + 80, 300}), nullptr) << "72 px: past 48 dp";
    EXPECT_EQ(UiInput::UiObjectAt(*engine, nearPicture), nullptr);
}

// A tap opens the whole list over the canvas; a row chooses, a tap beside the rows or on the
// drop-down again closes it unchanged.
TEST(UiWidgets, DropdownOpensAListOfItsOptions) {
    auto engine = MakeEngine();
    auto TapOn = [](GameObject& o) {
        bool acted = false;
        UiInput::Deliver(o, &acted);
        return acted;
    };
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Lang", "position": [540, 300, 0],
         "components": [{"type": "UiRect", "size": [600, 90]},
                        {"type": "Dropdown", "options": ["A", "B", "C"]}]}]}]})");
    auto* drop = engine->Find("Canvas/Lang")->GetComponent<Dropdown>();
    std::vector<int> chosen;
    drop->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });

    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Lang")));
    ASSERT_TRUE(drop->isOpen());
    engine->Frame(1.0f / 60);
    GameObject* list = engine->Find("Canvas/Dropdown List");
    ASSERT_NE(list, nullptr) << "the list lies on the canvas root, above everything";
    EXPECT_EQ(list->transform().children().size(), 3u);
    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Dropdown List/Item 2/Label")));
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_FALSE(drop->isOpen());
    engine->Frame(1.0f / 60);
    EXPECT_EQ(engine->Find("Canvas/Dropdown List"), nullptr);

    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Lang")));
    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Dropdown List")));  // beside the rows
    EXPECT_FALSE(drop->isOpen());
    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Lang")));
    ASSERT_TRUE(TapOn(*engine->Find("Canvas/Lang")));  // the drop-down again
    EXPECT_FALSE(drop->isOpen());
    EXPECT_EQ(chosen, (std::vector<int>{2}));
}

TEST(UiWidgets, SliderClampsAndNotifiesOnChangeOnly) {
    auto engine = MakeEngine();
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Bar", "components": [{"type": "Slider", "minValue": 0, "maxValue": 10,
                                       "value": 15, "wholeNumbers": true}]}]})");
    auto* slider = engine->Find("Bar")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 10);  // the file's value is clamped on waking
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(3.4f);
    slider->SetValue(2.6f);  // rounds to 3 again: no call
    slider->SetValue(-5);
    EXPECT_EQ(seen, (std::vector<float>{3, 0}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST(UiWidgets, SceneListenersSendTheirMessage) {
    auto engine = MakeEngine();
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Menu", "components": [{"type": "TapCounter"}]},
      {"name": "Troll", "components": [{"type": "Button",
        "onClickObjects": ["Menu"], "onClickMessages": ["SetMode 3"]}]},
      {"name": "Broken", "components": [{"type": "Button",
        "onClickObjects": ["Menu", "Menu"], "onClickMessages": ["SetMode 1"]}]}]})");
    EXPECT_TRUE(engine->log().Contains("'Broken', field 'Button.onClickMessages'"));
    engine->Find("Troll")->GetComponent<Button>()->OnTap();
    EXPECT_EQ(engine->Find("Menu")->GetComponent<TapCounter>()->lastMode, 3);

    // A handler that swaps the scene at once ends the click there: the message reaches no
    // component after it, and no later listener, of the scene it took down (the sanitizer
    // build reads freed memory otherwise).
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Ui", "components": [{"type": "SceneSwap"}, {"type": "SceneSwap"}]},
      {"name": "WatchAgain", "components": [{"type": "Button",
        "onClickObjects": ["Ui", "Ui"], "onClickMessages": ["Again", "Again"]}]}]})");
    SceneSwap::swaps = 0;
    engine->Find("WatchAgain")->GetComponent<Button>()->OnTap();
    EXPECT_EQ(SceneSwap::swaps, 1);
    EXPECT_NE(engine->Find("Fresh"), nullptr);
    EXPECT_EQ(engine->Find("WatchAgain"), nullptr);
}

// The level-select list copies one entry many times and relies on the grid to place them:
// hidden entries take no cell and every entry is scaled into its cell.
TEST(UiWidgets, GridLayoutPlacesActiveChildrenInRowsAndFitsThem) {
    auto engine = MakeEngine();
    GameObject* list = engine->CreateObject("List");
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraintCount = 3;
    std::vector<GameObject*> entries;
    for (int i = 0; i < 5; ++i) {
        GameObject* e = engine->CreateObject("Entry" + std::to_string(i), &list->transform());
        e->AddComponent<UiRect>()->size = {200, 200};
        entries.push_back(e);
    }
    entries[1]->SetActive(false);
    engine->Frame(1.0f / 60.0f);

    const struct {
        int entry;
        Vec3 position;
    } cases[] = {{0, {-110, -25, 0}}, {2, {0, -25, 0}}, {3, {110, -25, 0}}, {4, {-110, -80, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(entries[size_t(c.entry)]->transform().localPosition(), c.position);
        EXPECT_EQ(entries[size_t(c.entry)]->transform().localScale(), Vec3(0.25f, 0.25f, 1));
    }
}

// A canvas on a screen wider than its reference keeps anchored objects at their side and
// stretches what stretches. The layout is kept between frames, so objects added, moved under
// another rectangle or out again, and a new screen size, must all be laid out afresh.
TEST(UiLayout, CanvasAnchorsFollowTheScreenAndTheTree) {
    auto engine = MakeEngine();
    ASSERT_TRUE(engine->GetSystem<RenderSystem>()->SetScreen(1440, 1080));
    Load(*engine, R"({"name": "T", "objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "referenceSize": [1080, 1080]}],
       "children": [
        {"name": "Right", "position": [1000, 500, 0],
         "components": [{"type": "UiRect", "anchor": [1, 0.5]}]},
        {"name": "Bar", "position": [540, 1000, 0],
         "components": [{"type": "UiRect", "size": [1080, 80], "stretch": [1, 0]}]}]}]})");
    engine->Frame(1.0f / 60.0f);
    Transform& right = engine->Find("Hud/Right")->transform();
    auto* bar = engine->Find("Hud/Bar")->GetComponent<UiRect>();
    // 360 units of extra width: the right-anchored object moves by half of it.
    EXPECT_EQ(right.localPosition(), Vec3(1180, 500, 0));
    EXPECT_EQ(bar->size, Vec2(1440, 80));

    GameObject* late = engine->CreateObject("Late", &engine->Find("Hud")->transform());
    late->transform().SetLocalPosition({100, 100, 0});
    late->AddComponent<UiRect>()->anchor = {0, 0.5f};
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(late->transform().localPosition(), Vec3(-80, 100, 0));

    // Under another rectangle an anchor no longer applies; back at the top it does again.
    right.SetParent(&bar->transform(), false);
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(right.localPosition(), Vec3(1180, 500, 0));
    right.SetParent(&engine->Find("Hud")->transform(), false);
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(right.localPosition(), Vec3(1180, 500, 0)) << "already shifted for this screen";

    ASSERT_TRUE(engine->GetSystem<RenderSystem>()->SetScreen(1080, 1080));
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(right.localPosition(), Vec3(1000, 500, 0));
    EXPECT_EQ(late->transform().localPosition(), Vec3(100, 100, 0));
    EXPECT_EQ(bar->size, Vec2(1080, 80));
}

}  // namespace
}  // namespace pelmora
