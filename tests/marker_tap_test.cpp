// Choice markers a finger can hit: level 1 played headless to its choice, then real screen taps
// (the router the window uses) on a marker's bubble and on a character's body.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apps/common/app.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "play/Uimanager.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

class MarkerTap : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / "pelmora-marker-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
        AppOptions app;
        app.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content";
        app.dataDir = dir_;
        app.seed = 1;
        app.screenWidth = 540;
        app.screenHeight = 960;
        std::string error;
        engine_ = CreateEngine(app, &error);
        ASSERT_TRUE(engine_) << error;
        engine_->log().SetEcho(false);
        if (GameObject* catalogue = engine_->Template("catalogue", &error))
            engine_->Instantiate(*catalogue);
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        ASSERT_TRUE(engine_->LoadSceneNow("StoryLv1", &error)) << error;
        // Until every marker shows its indicator with the choice open.
        for (int i = 0; i < 60 * 30 && !Open(); ++i) engine_->Frame(1.0f / 60.0f);
        ASSERT_TRUE(Open());
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    bool Open() {
        Uimanager* ui = Uimanager::instance.get();
        auto* reg = EnamyChoseManager::instance.get();
        if (!ui || !ui->isChoose || !reg || reg->lisUiChoose.empty()) return false;
        for (auto& m : reg->lisUiChoose) {
            auto* c = m ? m->GetComponent<ChooseEnamy>() : nullptr;
            if (!c || !c->NotSelected() || !c->NotSelected()->activeSelf()) return false;
        }
        return true;
    }
    ChooseEnamy& Marker(const std::string& character) {
        for (auto& m : EnamyChoseManager::instance->lisUiChoose)
            if (auto* c = m->GetComponent<ChooseEnamy>();
                c->taget && c->taget->gameObject().name() == character)
                return *c;
        ADD_FAILURE() << "no marker for " << character;
        return *EnamyChoseManager::instance->lisUiChoose.front()->GetComponent<ChooseEnamy>();
    }
    FigureShape Figure(ChooseEnamy& m) {
        FigureShape f;
        auto* an = m.taget->gameObject().GetComponentInChildren<Animator>();
        EXPECT_TRUE(an && FigureOf(*an, &f));
        return f;
    }
    std::string Picked() {
        GameObject* o = Uimanager::instance->chosedObject.get();
        return o ? o->name() : "";
    }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(MarkerTap, BubbleOrBodyPicksAndMovesThePick) {
    WorldView view = WorldView::Of(*engine_);
    struct Case {
        const char* character;
        bool onBubble;
    };
    for (Case c : {Case{"playerSlip", true}, Case{"playerDance", false}, Case{"playerDance", true},
                   Case{"playerSlip", false}}) {
        SCOPED_TRACE(std::string(c.character) + (c.onBubble ? " bubble" : " body"));
        ChooseEnamy& m = Marker(c.character);
        Box2 target;
        if (c.onBubble)
            ASSERT_TRUE(UiScreenBox(*engine_, *m.Root(), &target));
        else
            target = view.ToScreen(Figure(m).body);
        ASSERT_TRUE(UiInput::TapAtScreen(*engine_, target.centre()));
        EXPECT_EQ(Picked(), c.character);
        EXPECT_TRUE(m.Selected()->activeSelf());
        engine_->Frame(1.0f / 60.0f);
    }
}

TEST_F(MarkerTap, TargetsAreAtLeast48DpAndTheBubbleLeavesFaceAndHudFree) {
    WorldView view = WorldView::Of(*engine_);
    const float min = 48 * DpPixels(view.screen);
    for (auto& object : EnamyChoseManager::instance->lisUiChoose) {
        ChooseEnamy& m = *object->GetComponent<ChooseEnamy>();
        SCOPED_TRACE(m.taget->gameObject().name());
        Box2 body, bubble;
        ASSERT_TRUE(UiScreenBox(*engine_, m.gameObject(), &body));
        ASSERT_TRUE(UiScreenBox(*engine_, *m.Root(), &bubble));
        for (const Box2& b : {body, bubble}) {
            EXPECT_GE(b.width(), min - 0.5f);
            EXPECT_GE(b.height(), min - 0.5f);
        }
        // At twice its size (the introduction's pop) the bubble stays off the face and below
        // the HUD band.
        Vec2 c = bubble.centre(), half{bubble.width(), bubble.height()};
        Box2 pulsed{c - half, c + half};
        EXPECT_FALSE(pulsed.Overlaps(view.ToScreen(Figure(m).face())));
        EXPECT_LE(pulsed.max.y, float(view.screen.height) * (1 - ChooseEnamy::kHudBand));
    }
}

// Numbered markers: each candidate's bubble carries its number and a shape of its own, and the
// pick adds a tick, so nothing rests on colour alone; off, no badge shows.
TEST_F(MarkerTap, NumberedMarkersTellCandidatesApartByNumberAndShape) {
    auto badge = [](ChooseEnamy& m) -> GameObject& {
        return m.Root()->transform().children()[3]->gameObject();
    };
    auto label = [&](ChooseEnamy& m) {
        return badge(m).transform().children()[0]->gameObject().GetComponent<Text>()->text;
    };
    auto& list = EnamyChoseManager::instance->lisUiChoose;
    ASSERT_EQ(list.size(), 2u);
    ChooseEnamy& first = *list[0]->GetComponent<ChooseEnamy>();
    ChooseEnamy& second = *list[1]->GetComponent<ChooseEnamy>();
    engine_->Frame(1.0f / 60.0f);
    EXPECT_FALSE(badge(first).activeSelf());

    engine_->settings().SetJson("clearMarkers", true);
    engine_->Frame(1.0f / 60.0f);
    ASSERT_TRUE(badge(first).activeSelf());
    EXPECT_EQ(label(first), "1 \u25CF");
    EXPECT_EQ(label(second), "2 \u25A0");
    Box2 bubble;
    ASSERT_TRUE(UiScreenBox(*engine_, *second.Root(), &bubble));
    ASSERT_TRUE(UiInput::TapAtScreen(*engine_, bubble.centre()));
    engine_->Frame(1.0f / 60.0f);
    EXPECT_EQ(label(second), "2 \u25A0 \u2713");
    EXPECT_EQ(label(first), "1 \u25CF");
}

// The layout over all bubbles: two candidates side by side whose own spots would collide,
// an icon in the way, a screen edge, and a tight frame with room left only beside the body.
TEST(BubbleLayout, BubblesStayClearOfEachOtherFacesIconsAndEdges) {
    auto box = [](Vec2 c, float r) { return Box2{c - Vec2{r, r}, c + Vec2{r, r}}; };
    struct Case {
        const char* name;
        std::vector<BubbleWish> bubbles;
        std::vector<Box2> keepClear;
        Box2 area{{-5, -5}, {5, 3}};
    };
    const Box2 faceA{{-0.3f, 0.7f}, {0.3f, 1.3f}}, faceB{{0.9f, 0.7f}, {1.5f, 1.3f}};
    const std::vector<Case> cases = {
        {"same wish",
         {{faceA, {-0.9f, 1.1f}, 0.5f, 0.25f}, {faceB, {-0.9f, 1.1f}, 0.5f, 0.25f}},
         {faceA, faceB}},
        {"icon on the wish",
         {{faceA, {-0.9f, 1.1f}, 0.5f, 0.25f}},
         {faceA, box({-0.9f, 1.1f}, 0.3f)}},
        {"face at the corner",
         {{{{-4.9f, 2.3f}, {-4.3f, 2.9f}}, {-5.5f, 2.9f}, 0.5f, 0.25f}},
         {{{-4.9f, 2.3f}, {-4.3f, 2.9f}}}},
        {"tight frame, icons either side of the head",
         {{faceA, {-0.9f, 1.1f}, 0.5f, 0.25f}},
         {faceA, box({-0.9f, 1.1f}, 0.3f), box({0.9f, 1.1f}, 0.3f)},
         {{-2, -3}, {2, 1.6f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box2& area = c.area;
        std::vector<Vec2> at = LayOutBubbles(c.bubbles, c.keepClear, area);
        ASSERT_EQ(at.size(), c.bubbles.size());
        for (size_t i = 0; i < at.size(); ++i) {
            Box2 mine = box(at[i], c.bubbles[i].reach);
            EXPECT_TRUE(area.Holds(mine));
            for (const Box2& k : c.keepClear) EXPECT_FALSE(mine.Overlaps(k));
            // The markers pulse one at a time: at its largest a bubble is clear of the others
            // at rest.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(mine.Overlaps(box(at[j], c.bubbles[j].rest)));
            // Still beside its own face: within a few bubbles of it.
            EXPECT_LT(Distance(at[i], c.bubbles[i].face.centre()), 6 * c.bubbles[i].reach);
        }
    }
}

}  // namespace
}  // namespace pelmora
