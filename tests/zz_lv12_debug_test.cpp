/*
 * Plays story levels 1 and 2 in turn through the real engine and prints a trace of their state for
 * a person to read. Each level gets its own temporary data directory and engine, runs for 1800
 * fixed frames, and has its choice made and play started partway through. The assertions cover
 * only the directory and the scene load, so what happens in the level is judged from the output.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include "apps/common/app.h"
#include "levels/Story1.h"
#include "levels/Story2.h"
#include "platform/engine.h"
#include "platform/audio.h"
#include "platform/animator.h"
#include "play/Uimanager.h"
#include "play/Managerlv.h"
#include "stage/Playerlv3.h"
#include "state/PelmoraData.h"
namespace pelmora {
TEST(ZzLv12Debug, Trace) {
    for (int level : {1, 2}) {
        // mkdtemp replaces the trailing X characters in place, so after the assertion pattern
        // holds the path of the new directory, used below as dataDir and for the cleanup.
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-dbg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        AppOptions o; o.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content"; o.dataDir = pattern;
        std::string error; auto engine = CreateEngine(o, &error);
        engine->log().SetEcho(false);
        engine->Instantiate(*engine->Template("catalogue"));
        PelmoraData::mod = ModChose::story;
        ASSERT_TRUE(engine->LoadSceneNow("StoryLv" + std::to_string(level), &error)) << error;
        for (int f = 0; f < 60 * 30; ++f) {
            engine->Frame(1.0f / 60);
            double t = engine->time().time;
            // f is 480 here, so the level has had about eight simulated seconds before the choice.
            // chosedObject is set before OnClickStart, so the choice is in place when play starts.
            if (f == 60 * 8) { Uimanager::instance->chosedObject = level == 1 ? engine->Find("playerDance") : engine->Find("playerGirl"); Uimanager::instance->OnClickStart(); printf("PLAY at %.2f\n", t); }
            // Two samples per simulated second: 30 frames of 1/60 s, giving 60 rows per level.
            if (f % 30 == 0) {
                if (level == 1) {
                    auto* s = Story1::instance.get();
                    printf("%5.2f choose=%d checkrun=%d slipModel=%.2f hand=%.2f tnt=%d take=%d home0=%d home1=%d loa=%d danceAlive=%d slipAlive=%d\n", t, Uimanager::instance->isChoose, s->checkrun,
                        s->playerSlip->amin->transform().position().x, s->hand->position().x, s->tnt->activeSelf(), s->tntTake->activeSelf(),
                        s->home->transform().GetChild(0)->gameObject().activeSelf(), s->home->transform().GetChild(1)->gameObject().activeSelf(),
                        s->loa->GetComponent<AudioSource>()->enabled(), s->playerDance->isfordie, s->playerSlip->isfordie);
                } else {
                    auto* s = Story2::instance.get();
                    auto* boy = s->playerBoy->GetComponent<Playerlv3>(); auto* girl = s->playerGirl->GetComponent<Playerlv3>();
                    printf("%5.2f choose=%d check=%d boyModel=%.2f gun=%d(%.2f,%.2f) rocket=%s love=%d hate=%d khing=%d nh0=%d nh1=%d boyAlive=%d girlAlive=%d state=%s\n", t, Uimanager::instance->isChoose, s->check,
                        boy->amin->transform().position().x, s->gun->activeSelf(), s->gun->transform().position().x, s->gun->transform().position().y,
                        "", s->effctLove->activeSelf(), s->effctLhate->activeSelf(), s->effctKhing->activeSelf(),
                        s->nhager->transform().GetChild(0)->gameObject().activeSelf(), s->nhager->transform().GetChild(1)->gameObject().activeSelf(), boy->isfordie, girl->isfordie, boy->amin->currentStateName().c_str());
                }
            }
        }
        for (auto& l : engine->log().Lines()) printf("  log %.2f %s\n", l.time, l.text.c_str());
        // The engine goes first, since it was given this directory as its dataDir.
        engine.reset(); std::filesystem::remove_all(pattern);
    }
}
}
