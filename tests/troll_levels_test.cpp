// What the level report cannot see of the troll levels: the duel's play flag living on
// across scenes (until the app starts again), and level 2's draw, which never plays the
// variant it has no stage for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "apps/common/app.h"
#include "apps/common/level_report.h"
#include "levels/troll/ManagerTroll1.h"
#include "platform/engine.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "stage/Balance.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

class TrollLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-troll-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        LevelScripts().ResetAppState();
    }
    void TearDown() override {
        engine.reset();
        LevelScripts().ResetAppState();
        PelmoraData::mod = ModChose::story;
        std::filesystem::remove_all(root_);
    }
    /// A fresh app with the level catalogue, in troll mode.
    void StartApp(uint64_t seed = 1) {
        engine.reset();
        AppOptions o;
        o.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";
        o.dataDir = root_;
        o.throwawayData = true;
        o.seed = seed;
        std::string error;
        engine = CreateEngine(o, &error);
        ASSERT_TRUE(engine) << error;
        engine->log().SetEcho(false);
        GameObject* catalogue = engine->Template("catalogue", &error);
        ASSERT_TRUE(catalogue) << error;
        engine->Instantiate(*catalogue);
        PelmoraData::mod = ModChose::troll;
        PelmoraData::isSelect = false;
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, &error)) << error;
    }
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) engine->Frame(1.0f / 60);
    }
    static float BeamAngle() {
        return Balance::instance ? Balance::AngleFromRest(Balance::instance->transform().rotation())
                                 : -1;
    }

    std::unique_ptr<Engine> engine;

  private:
    std::string root_;
};

TEST_F(TrollLevelTest, TheDuelFlagOutlivesTheSceneUntilTheAppStartsAgain) {
    StartApp();
    Load("TrollLv1");
    Run(0.1);
    ASSERT_FALSE(ManagerTroll1::isPlay);
    ManagerTroll1::instance->StartGame(2);  // the variant that begins the duel at once
    Run(0.5);
    ASSERT_TRUE(ManagerTroll1::isPlay);

    // The level again in the same run of the app: the beam lies still from the start.
    Load("TrollLv1");
    EXPECT_TRUE(ManagerTroll1::isPlay);
    Run(2);
    EXPECT_LT(BeamAngle(), 1) << "the beam rocks although the duel has begun";

    // A fresh start of the app: the beam rocks upright before any play.
    LevelScripts().ResetAppState();
    StartApp();
    Load("TrollLv1");
    EXPECT_FALSE(ManagerTroll1::isPlay);
    Run(2);
    EXPECT_NEAR(BeamAngle(), 90, 2);
}

TEST_F(TrollLevelTest, LevelTwoNeverDrawsVariantThree) {
    EXPECT_EQ(ReportVariants(ModChose::troll, 2), (std::vector<int>{1, 2, 4}));
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        StartApp(seed);
        Load("TrollLv2");
        ASSERT_TRUE(Managerlv::instance);
        drawn.insert(Managerlv::instance->scriptsts);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 4}));
}

}  // namespace
}  // namespace pelmora
