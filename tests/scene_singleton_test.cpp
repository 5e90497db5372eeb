// SceneSingleton: the slot, the search of the scene, the made-up object with its log line, and
// the second copy that removes itself.
#include "platform/scene_singleton.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

// The class passes itself to the base, so Instance and Existing return Director pointers with no
// cast in the tests.
class Director : public SceneSingleton<Director> {};

std::unique_ptr<Engine> MakeEngine() {
    auto engine =
        std::make_unique<Engine>(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine->log().SetEcho(false);
    engine->registry().Add<Director>("Director");
    return engine;
}

TEST(SceneSingleton, FindsTheSceneCopyOrMakesOneAndLogsIt) {
    auto engine = MakeEngine();
    GameObject* placed = engine->CreateObject("Stage");
    Director* d = placed->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(*engine), d);
    EXPECT_FALSE(engine->log().Contains("is nothing"));

    engine->Destroy(placed);
    // A frame runs between Destroy and the check, so the test does not ask the slot to empty at
    // once.
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(Director::Existing(), nullptr) << "the slot empties with its object";
    Director* made = Director::Instance(*engine);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Director");
    EXPECT_TRUE(engine->log().Contains("Director is nothing"));
    // A second call must return the same pointer: the made object fills the slot and is not made
    // anew for each call.
    EXPECT_EQ(Director::Instance(*engine), made);
}

TEST(SceneSingleton, ASecondCopyDestroysItself) {
    auto engine = MakeEngine();
    Director* first = engine->CreateObject("A")->AddComponent<Director>();
    Director* second = engine->CreateObject("B")->AddComponent<Director>();
    // The Ref is taken while the copy still exists and turns false once it is gone; the raw
    // pointer could not be tested after that.
    Ref<Director> secondRef(second);
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Director::Instance(*engine), first);
    EXPECT_NE(engine->Find("B"), nullptr) << "only the component goes, not its object";
}

}  // namespace
}  // namespace pelmora
