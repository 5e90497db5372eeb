// The brawl fighters on a small stage: each runs at the fight, strikes and falls by its own
// hand; only a fighter with a choice marker becomes the recorded death; the seeded random source
// repeats a run; the bat fighter's bat head flies off on a body of its own.
#include "platform/animator.h"
#include "platform/physics3d.h"
#include "stage/QuanDanhNhau.h"
#include "stage/QuanDanhNhauCamGay.h"
#include "stage/QuanSo.h"
#include "tests/actor_stage_fixture.h"

namespace pelmora {
namespace {

using json = nlohmann::json;

// What one fighter did, sampled every frame.
struct Fight {
    double stopAt = -1, deathAt = -1, goneAt = -1;
    float stopX = 0;
    bool recorded = false;  // the recorded death at the moment he fell
};

class BrawlFightersTest : public ActorStageFixture {
  protected:
    // A fighter of component `type` from x -6 running right at a goal at x 0.
    void Stage(const std::string& type, bool marker, const json& bat = nullptr) {
        json fighter = {{"type", type}, {"isBlack", true}};
        if (type == "QuanSo")
            fighter = {{"type", type}, {"tageDie", "Goal"}};
        else
            fighter["taget"] = "Goal";
        if (!bat.is_null()) fighter["bat"] = "Bat";
        json soldier = Character("Soldier", -6);
        if (!marker) soldier["components"][0].erase("choseUi");
        soldier["components"].push_back(fighter);
        json objects = {soldier, {{"name", "Goal"}, {"position", {0, 0, 0}}}};
        if (!bat.is_null()) objects.push_back(bat);
        Load(objects);
        Run(1.0 / 60);
        Get<Playerlv3>("Soldier")->Run(true);
    }

    bool Calling() {
        if (auto* f = Get<QuanDanhNhau>("Soldier")) return f->call;
        if (auto* f = Get<QuanDanhNhauCamGay>("Soldier")) return f->call;
        if (auto* f = Get<QuanSo>("Soldier")) return f->call;
        return false;
    }

    // Samples the fighter every frame for up to `seconds`, until he is gone (or has fallen).
    Fight Watch(double seconds, bool untilFall = false) {
        Fight f;
        for (double t = 0; t < seconds && f.goneAt < 0; t += 1.0 / 60) {
            Run(1.0 / 60);
            auto* p = Get<Playerlv3>("Soldier");
            if (!p) {
                f.goneAt = t;
                break;
            }
            if (f.stopAt < 0 && !Calling()) {
                f.stopAt = t;
                f.stopX = p->amin->transform().position().x;
            }
            if (f.deathAt < 0 && !p->isfordie) {
                f.deathAt = t;
                f.recorded = FirstDeath() == Obj("Soldier");
                if (untilFall) break;
            }
        }
        return f;
    }
};

TEST_F(BrawlFightersTest, FighterStrikesThenFallsByHisOwnHandAndCountsOnlyWithAMarker) {
    struct Case {
        const char* type;
        float reachLow, reachHigh;  // where he may stop, around the goal at 0
        double strikeMin;           // seconds from the stop to the fall, at least
        double goneAfter;           // seconds from the fall to his object going away
    } cases[] = {
        {"QuanDanhNhau", -2, 2, 1.2, 3},
        {"QuanDanhNhauCamGay", -1.5, 1.5, 0.95, 3},
        {"QuanSo", 1, 3, 0, 8},
    };
    for (const Case& c : cases)
        for (bool marker : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (marker ? " with a marker" : " without one"));
            SetUp();
            Stage(c.type, marker);
            Fight f = Watch(14);
            ASSERT_GE(f.stopAt, 0) << "never reached the fight";
            EXPECT_GE(f.stopX, c.reachLow - 0.1f);
            EXPECT_LE(f.stopX, c.reachHigh + 0.1f);
            ASSERT_GE(f.deathAt, 0) << "never fell";
            EXPECT_GE(f.deathAt - f.stopAt, c.strikeMin - 0.02);
            EXPECT_EQ(f.recorded, marker);
            ASSERT_GE(f.goneAt, 0) << "still standing";
            EXPECT_NEAR(f.goneAt - f.deathAt, c.goneAfter, 0.05);
        }
}

TEST_F(BrawlFightersTest, TheSameSeedRepeatsTheFight) {
    auto once = [this](uint64_t seed) {
        engine = testing::MakeStageEngine(seed);
        Stage("QuanDanhNhau", false);
        return Watch(8);
    };
    Fight a = once(11), b = once(11);
    EXPECT_EQ(a.stopX, b.stopX);
    EXPECT_EQ(a.deathAt, b.deathAt);
}

TEST_F(BrawlFightersTest, BatHeadFliesOffWhenTheBatFighterFalls) {
    json bat = {{"name", "Bat"}, {"children", {{{"name", "BatHead"}, {"position", {0, 0.4, 0}}}}}};
    Stage("QuanDanhNhauCamGay", false, bat);
    Run(0.1);
    Transform* hand = Get<Playerlv3>("Soldier")->amin->GetBoneTransform(Bone::RightHand);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Obj("Bat")->transform().parent(), hand);
    Fight f = Watch(6, true);
    ASSERT_GE(f.deathAt, 0);
    GameObject* head = engine->Find("BatHead");
    ASSERT_NE(head, nullptr) << "the head went with the fighter";
    EXPECT_EQ(head->transform().parent(), nullptr);
    auto* body = head->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    Run(2.6);
    EXPECT_EQ(engine->Find("BatHead"), nullptr);
}

}  // namespace
}  // namespace pelmora
