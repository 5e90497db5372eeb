// What the level report cannot see of the troll levels: which shots are fired (level 8's
// fifth variant fires none) and that level 9's play phase runs on the script's own object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apps/common/app.h"
#include "levels/troll/ManagerTroll8.h"
#include "levels/troll/ManagerTroll9.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "play/LevelScriptTable.h"
#include "play/Managerlv.h"
#include "stage/Bullet.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

class TrollLevels : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / "pelmora-troll-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
        AppOptions app;
        app.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";
        app.dataDir = dir_;
        std::string error;
        engine_ = CreateEngine(app, &error);
        ASSERT_TRUE(engine_) << error;
        engine_->log().SetEcho(false);
        if (GameObject* catalogue = engine_->Template("catalogue", &error))
            engine_->Instantiate(*catalogue);
        PelmoraData::mod = ModChose::troll;
        PelmoraData::isSelect = false;
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Load(const char* scene) {
        std::string error;
        ASSERT_TRUE(engine_->LoadSceneNow(scene, &error)) << error;
        Run(1);
    }
    /// Runs `seconds` of frames; returns how many bullets were in flight at any frame.
    int Run(double seconds) {
        int most = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            engine_->Frame(1.0f / 60.0f);
            most = std::max(most, int(engine_->FindObjectsOfType<Bullet>().size()));
        }
        return most;
    }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(TrollLevels, CarOfVariantFiveDrivesLeftAndNobodyShoots) {
    struct Case {
        int variant;
        bool shots;
        float direction;  // sign of the car's x velocity at the start
    };
    for (Case c : {Case{5, false, -1}, Case{1, true, 1}}) {
        SCOPED_TRACE(c.variant);
        Load("TrollLv8");
        ManagerTroll8* script = ManagerTroll8::instance.get();
        ASSERT_TRUE(script && script->car);
        script->KichBan(c.variant);
        auto* body = script->car->GetComponent<Rigidbody2D>();
        ASSERT_TRUE(body);
        EXPECT_GT(body->velocity().x * c.direction, 5);
        EXPECT_TRUE(script->car->transform().GetChild(4)->gameObject().activeSelf());
        EXPECT_EQ(Run(4) > 0, c.shots);
        EXPECT_EQ(script->scrpt, c.variant);
    }
}

// The row starts the routine Delay on the script itself (not through KichBan): it ends with
// the script's object, so a scene torn down before the shot fires none.
TEST_F(TrollLevels, LevelNineRunsItsDelayOnTheScriptsObject) {
    for (bool removeScript : {false, true}) {
        SCOPED_TRACE(removeScript);
        Load("TrollLv9");
        const LevelScriptEntry* entry = LevelScripts().Find(ModChose::troll, 9);
        ASSERT_TRUE(entry && Managerlv::instance);
        Managerlv::instance->scriptsts = 1;
        ASSERT_TRUE((*entry)(*Managerlv::instance));
        Run(0.5);
        if (removeScript) engine_->Destroy(&ManagerTroll9::instance->gameObject());
        EXPECT_EQ(Run(1) > 0, !removeScript);
    }
}

}  // namespace
}  // namespace pelmora
