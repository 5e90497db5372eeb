// Level 42 has no opening: the choice opens half a second after the first frame, and only in
// story mode. Another mode loading the scene must leave it closed (no hourglass, no markers),
// or a troll or domino run could pick and play a story scene.
#include <gtest/gtest.h>

#include "levels/story/Story42.h"
#include "play/Uimanager.h"
#include "tests/level_app_fixture.h"

namespace pelmora {
namespace {

class Level42 : public testing::LevelAppTest {
  protected:
    void TearDown() override {
        PelmoraData::mod = ModChose::story;
        LevelAppTest::TearDown();
    }
};

TEST_F(Level42, ChoiceOpensOnlyInStoryMode) {
    struct Case {
        ModChose mode;
        bool opens;
    };
    for (Case c : {Case{ModChose::story, true}, Case{ModChose::troll, false},
                   Case{ModChose::domino, false}}) {
        SCOPED_TRACE(int(c.mode));
        ASSERT_NO_FATAL_FAILURE(OpenLevel("StoryLv42", "lv42"));
        PelmoraData::mod = c.mode;  // read when the delayed call comes
        engine->RunFor(0.4);
        ASSERT_TRUE(Story42::instance);  // set on the first frame
        ASSERT_TRUE(Uimanager::instance && Uimanager::instance->key);
        EXPECT_FALSE(Uimanager::instance->key->activeSelf()) << "opened before 0.5 s";
        engine->RunFor(1.5);  // the delayed call, then the level UI's own 0.5 s
        EXPECT_EQ(Uimanager::instance->key->activeSelf(), c.opens);
        CloseLevel();
    }
}

}  // namespace
}  // namespace pelmora
