// Level 6: the value of `check` the scene gives decides whether the lift shaft scrolls and
// whether the fart repeats; the script itself never sets it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/common/app.h"
#include "levels/Story6.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "state/ModChose.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

class Level6 : public ::testing::Test {
  protected:
    /// A fresh app on an empty data folder with the level scene loaded.
    void Open() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-lv6-XXXXXX").string();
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
        ASSERT_TRUE(engine->LoadSceneNow("StoryLv6", &error)) << error;
        ASSERT_TRUE(Story6::instance);
    }
    void Close() {
        engine.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
        root_.clear();
    }
    void TearDown() override { Close(); }

    int FartPuffs() const {
        int n = 0;
        for (GameObject* o : engine->roots())
            if (o->name().rfind("FartSmoke", 0) == 0) ++n;
        return n;
    }
    Vec2 ShaftOffset() const {
        return engine->GetSystem<RenderSystem>()->materials().Get("lift_shaft")->textureOffset;
    }

    std::unique_ptr<Engine> engine;

  private:
    std::string root_;
};

// The first puff comes 9 s into the opening; three more 5 s steps fit into 26 s.
TEST_F(Level6, SceneCheckDecidesShaftAndFartLoop) {
    struct Case {
        int check;
        int puffs;
        bool scrolls;
    };
    for (Case c : {Case{0, 1, false}, Case{1, 4, true}}) {
        SCOPED_TRACE("check " + std::to_string(c.check));
        Open();
        Story6::instance->check = c.check;
        engine->RunFor(26);
        EXPECT_EQ(FartPuffs(), c.puffs);
        EXPECT_EQ(ShaftOffset().y > 0, c.scrolls);
        EXPECT_FLOAT_EQ(ShaftOffset().x, -0.355f);
        EXPECT_EQ(Story6::instance->check, c.check) << "the script never moves check";
        Close();
    }
}

}  // namespace
}  // namespace pelmora
