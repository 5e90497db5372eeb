// The sound director: its template, the rotation of sound families, the cheer, the fade; the
// domino click rule.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics2d.h"
#include "seams/ShellLinks.h"
#include "stage/Dominosond.h"
#include "stage/SoundManager.h"
#include "tests/stage_fixture.h"

namespace pelmora {
namespace {

// Every test starts with a scene holding one sound director and an empty audio history. The
// pointer kept here belongs to that first scene; a test that loads another one reaches the new
// director through SoundManager::instance.
class SoundTest : public testing::StageTest {
  protected:
    void SetUp() override {
        // The base SetUp creates the engine, which LoadScene needs, so it has to run first.
        StageTest::SetUp();
        LoadScene(nlohmann::json::parse(R"([{"name": "Sound", "template": "sound_director"}])"));
        sound = SoundManager::instance.get();
        ASSERT_NE(sound, nullptr);
        engine->Frame(0.02f);  // the first frame lists the families
        // Anything started by loading or by the first frame is dropped, so Started() lists only
        // what the test itself causes.
        AudioOf(*engine)->ClearHistory();
    }
    /// Clips started since the last clear, in order.
    std::vector<std::string> Started() const {
        std::vector<std::string> out;
        for (const AudioEvent& e : AudioOf(*engine)->History())
            if (e.kind != AudioEvent::Kind::Stop) out.push_back(e.clip);
        return out;
    }
    SoundManager* sound = nullptr;
};

TEST_F(SoundTest, TemplateGivesEveryEffectASourceWithItsOwnClip) {
    const char* names[] = {
        "die",     "die2",     "shoot",     "hit",      "hitFight",  "whell",     "balloon",
        "win",     "lost",     "fart",      "laugh",    "elevator",  "fartShort", "sadLoveStory",
        "sadLove", "metaHit",  "bikeCrash", "CarCrash", "sword",     "play",      "woodHit",
        "UIClick", "UIClick1", "zombie",    "train",    "tankShoot", "key"};
    for (const char* n : names) {
        AudioSource* s = sound->Named(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_EQ(s->clip, n);
    }
    ASSERT_TRUE(sound->nhacHaiVuiVe);
    for (auto* list : {&sound->hitRock, &sound->hitDomino, &sound->hitSoccor, &sound->carList,
                       &sound->comboList, &sound->hooray})
        EXPECT_GE(list->size(), 3u);
    // The level UI reaches the director through its link.
    ASSERT_EQ(FindLink<SoundLink>(*engine), static_cast<SoundLink*>(sound));
    // Nothing above this call plays a sound, so the history must hold exactly this one click.
    FindLink<SoundLink>(*engine)->PlayNamed("UIClick1");
    EXPECT_EQ(Started(), std::vector<std::string>{"UIClick1"});
}

TEST_F(SoundTest, FamiliesPlayInRotationAndWrap) {
    struct Case {
        const char* family;
        std::function<void()> request;
        // The list and counter are held as pointers, so the checks read their values after the
        // requests and not a copy from before.
        const std::vector<Ref<AudioSource>>* list;
        const int* counter;
    };
    const Case cases[] = {
        {"rock", [&] { sound->OnHitRock(); }, &sound->hitRock, &sound->roc},
        {"domino", [&] { sound->OnHitDomino(); }, &sound->hitDomino, &sound->domino},
        {"car", [&] { sound->OnCar(); }, &sound->carList, &sound->cr},
        {"combo", [&] { sound->OnCombo(); }, &sound->comboList, &sound->comb},
        {"soccor", [&] { sound->OnHitSoccor(7); }, &sound->hitSoccor, &sound->soccor},
    };
    for (const Case& c : cases) {
        AudioOf(*engine)->ClearHistory();
        size_t n = c.list->size();
        std::vector<std::string> expected;
        // Two requests past the end show the wrap: with three sources the order is 0, 1, 2, 0, 1
        // and the counter ends at 2, not at 5.
        for (size_t i = 0; i < n + 2; ++i) {
            c.request();
            expected.push_back((*c.list)[i % n]->clip);
        }
        EXPECT_EQ(Started(), expected) << c.family;
        EXPECT_EQ(*c.counter, 2) << c.family;
    }
}

TEST_F(SoundTest, EmptyFamilyPlaysNothingAndItsCounterKeepsGrowing) {
    // Without the template the component has empty lists and empty source slots.
    LoadScene(
        nlohmann::json::parse(R"([{"name": "Bare", "components": [{"type": "SoundManager"}]}])"));
    SoundManager* bare = SoundManager::instance.get();
    ASSERT_NE(bare, sound);
    engine->Frame(0.02f);
    AudioOf(*engine)->ClearHistory();
    for (int i = 0; i < 3; ++i) bare->OnHitDomino();
    bare->OnPlayDie();  // no source in the slot: silent
    EXPECT_TRUE(Started().empty());
    // With no sources there is no size to wrap at, so three requests leave the counter at 3.
    EXPECT_EQ(bare->domino, 3);
}

TEST_F(SoundTest, CheersSoundOneASecondAndStopTogether) {
    while (sound->hooray.size() > 4) sound->hooray.pop_back();
    // Four cheers, one a second, all fit into the 4.5 s watched below.
    ASSERT_EQ(sound->hooray.size(), 4u);
    sound->StartRoutine(sound->OnHooray());
    double start = engine->time().time;
    std::vector<double> at;
    size_t seen = 0;
    while (engine->time().time - start < 4.5) {
        engine->Frame(0.01f);
        // New history entries get the time of the frame that has just run; `seen` counts the
        // entries already stamped, so none is recorded twice.
        for (; seen < Started().size(); ++seen) at.push_back(engine->time().time - start);
    }
    ASSERT_EQ(at.size(), 4u);
    // The first cheer comes after one second, not at once. The tolerance is one 0.01 s frame plus
    // a little rounding.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(at[size_t(k)], k + 1.0, 0.011) << "cheer " << k;
    // Looping sources do not end by themselves, so their silence afterwards has to come from
    // OnOffHooray.
    for (auto& h : sound->hooray) h->loop = true, h->Play();
    sound->OnOffHooray();
    for (auto& h : sound->hooray) EXPECT_FALSE(h->isPlaying());
}

// The volume moves 0.1 every 0.1 s, down when isStop is true and up when it is false. After five
// steps 1 becomes 0.5, 0.5 becomes 0 and 0.2 becomes 0.7. Both directions end with the source
// stopped and its volume back at 1.
TEST_F(SoundTest, FadeTakesASecondAndLeavesTheSourceStoppedAtFullVolume) {
    struct Case {
        float volume;
        bool isStop;
        float atHalf;  // volume 0.55 s in: five steps done
    };
    const Case cases[] = {{1, true, 0.5f}, {0.5f, true, 0.0f}, {0.2f, false, 0.7f}};
    for (const Case& c : cases) {
        AudioSource* music = sound->nhacHaiVuiVe.get();
        music->SetVolume(c.volume);
        // The case before leaves the source stopped, so it is started again each time.
        music->Play();
        sound->StartRoutine(sound->Smooth(sound->nhacHaiVuiVe, c.isStop));
        // 0.55 s lies halfway between the fifth and sixth step, so a frame of rounding cannot
        // change the result. The next two runs reach 0.99 s and 1.01 s, one on each side of the
        // end.
        Run(0.55, 0.01f);
        EXPECT_NEAR(music->volume(), c.atHalf, 1e-4f) << c.volume;
        EXPECT_TRUE(music->isPlaying());
        Run(0.44, 0.01f);
        EXPECT_TRUE(music->isPlaying()) << "stops at 1 s, not before";
        Run(0.02, 0.01f);
        EXPECT_FALSE(music->isPlaying()) << c.volume;
        EXPECT_FLOAT_EQ(music->volume(), 1);
    }
}

TEST_F(SoundTest, DominoClicksOnlyWhenMovingAtItsFirstHit) {
    LoadScene(nlohmann::json::parse(R"([
      {"name": "Sound", "template": "sound_director"},
      {"name": "Ball", "tag": "ball"},
      {"name": "Crate", "tag": "box"},
      {"name": "Still", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "Dominosond"}]},
      {"name": "Fast", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "Dominosond"}]}])"));
    engine->Frame(0.02f);
    AudioOf(*engine)->ClearHistory();
    // The handler is called directly with only the other object filled in, so no real contact is
    // needed. The velocity is set just before, with no frame between to alter it.
    auto hit = [&](const char* piece, const char* by, Vec2 velocity) {
        GameObject* p = engine->Find(piece);
        p->GetComponent<Rigidbody2D>()->SetVelocity(velocity);
        Collision2D c;
        c.gameObject = engine->Find(by);
        p->GetComponent<Dominosond>()->OnCollisionEnter2D(c);
    };
    hit("Still", "Crate", {0, 5});         // not a domino or a ball: ignored
    // The length of this velocity is about 0.215, more than the 0.2 that clicks below, yet it
    // stays silent: the length is not what is judged. The faster hit after it is silent too, as
    // the first ball hit has settled the matter.
    hit("Still", "Ball", {0.1f, -0.19f});  // too slow: silent for good
    hit("Still", "Ball", {3, 0});
    EXPECT_TRUE(Started().empty());
    // Exactly 0.2 is enough, and the negative direction counts as well.
    hit("Fast", "Ball", {0, -0.2f});
    hit("Fast", "Ball", {0, -4});  // clicks once only
    // The new director's rotation starts at the first clip, and a single entry shows that the
    // second, faster hit added nothing.
    EXPECT_EQ(Started(), std::vector<std::string>{SoundManager::instance->hitDomino[0]->clip});
}

}  // namespace
}  // namespace pelmora
