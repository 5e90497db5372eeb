// Level 8: the opening runs at time scale 1.5 from its first step to its last, then puts the
// scale back to 1 as it hands over to the choice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/common/app.h"
#include "levels/Story8.h"
#include "platform/engine.h"
#include "state/ModChose.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

class Level8 : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-lv8-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        PelmoraData::mod = ModChose::story;
        AppOptions o;
        o.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";
        o.dataDir = root_;
        std::string error;
        engine = CreateEngine(o, &error);
        ASSERT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        ASSERT_TRUE(engine->LoadSceneNow("StoryLv8", &error)) << error;
        ASSERT_TRUE(Story8::instance);
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(root_);
    }

    std::unique_ptr<Engine> engine;

  private:
    std::string root_;
};

TEST_F(Level8, OpeningRunsFasterUntilItsLastStep) {
    Story8& s = *Story8::instance;
    const Time& t = engine->time();
    engine->RunFor(0.3);  // the first block waits 0.1 s of game time, then speeds up
    ASSERT_FLOAT_EQ(t.timeScale, Story8::kOpeningTimeScale);

    // Every frame of the opening stays fast; the scale drops exactly once, in the frame the
    // last block ends (check 8, the second couple's love effect already shown).
    int drops = 0;
    for (int frame = 0; frame < 60 * 60 && drops == 0; ++frame) {
        engine->Frame(1.0f / 60);
        if (t.timeScale == 1.0f) {
            ++drops;
            EXPECT_EQ(s.check, 8);
            EXPECT_TRUE(s.loveEffct2->activeSelf());
        } else {
            ASSERT_FLOAT_EQ(t.timeScale, Story8::kOpeningTimeScale) << "frame " << frame;
        }
    }
    ASSERT_EQ(drops, 1) << "the opening never ended";

    // The choice phase (and a Play) keeps the normal clock.
    engine->RunFor(3);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
    s.Play();
    engine->RunFor(3);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
}

}  // namespace
}  // namespace pelmora
