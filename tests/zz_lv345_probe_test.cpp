// TEMPORARY layout probe (removed before hand-over).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include "apps/common/app.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "play/ChooseEnamy.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "state/PelmoraData.h"
namespace pelmora {
TEST(ProbeLv345, Dump) {
    const char* scene = std::getenv("PROBE_SCENE");
    // Without PROBE_SCENE the test is skipped before it touches the disk, so ordinary runs pass it
    // by.
    if (!scene) GTEST_SKIP();
    // The directory is emptied at the start and left in place at the end, so the data of the last
    // run can still be looked at.
    std::string root = "/tmp/probe-lv345"; std::filesystem::remove_all(root); std::filesystem::create_directories(root);
    PelmoraData::mod = ModChose::story;
    AppOptions o; o.contentDir = std::string(PELMORA_SOURCE_DIR) + "/content"; o.dataDir = root;
    std::string error; auto engine = CreateEngine(o, &error); ASSERT_TRUE(engine) << error;
    engine->log().SetEcho(false);
    ASSERT_TRUE(engine->LoadSceneNow(scene, &error)) << error;
    // Splits on commas: "a,b" cuts off "a" in the loop and the last push_back adds "b". Spaces are
    // kept as part of a name.
    std::vector<std::string> names; { std::string s = std::getenv("PROBE_OBJS"); size_t p; while ((p = s.find(',')) != std::string::npos) { names.push_back(s.substr(0,p)); s = s.substr(p+1);} names.push_back(s);}
    bool played = false; double tplay = 0;
    for (int f = 0; f < 60 * 80; ++f) {
        engine->Frame(1.0f / 60);
        double t = engine->time().time;
        // Waits for isChoose instead of a fixed frame; played then keeps the choice and the start
        // from being repeated. The first root that itself carries a ChooseEnamy is picked.
        if (!played && Uimanager::instance->isChoose) {
            for (GameObject* g : engine->roots()) if (auto* m = g->GetComponent<ChooseEnamy>()) { m->OnMouseChoose(); break; }
            Uimanager::instance->OnClickStart(); played = true; tplay = t; std::printf("PLAY at %.2f\n", t);
        }
        if (f % 15 == 0) {
            std::printf("t=%.2f%s", t, played ? "*" : " ");
            // Names are looked up afresh for each sample, so objects may come and go. "?" marks
            // one not found, and a trailing "h" one inactive in the hierarchy.
            for (auto& n : names) { GameObject* g = engine->FindIncludingInactive(n); if (!g) { std::printf(" %s=?", n.c_str()); continue; }
                Vec3 p = g->transform().position(); std::printf(" %s=(%.2f,%.2f)%s", n.c_str(), p.x, p.y, g->activeInHierarchy() ? "" : "h"); }
            std::printf("\n");
        }
        if (Uimanager::instance->dieObject && played && t > tplay + 1 && f % 15 == 0) { }
        // A verdict ends the run early; otherwise it stops after 4800 frames, 80 simulated
        // seconds.
        if (Uimanager::instance->verdictShown()) { std::printf("VERDICT %d die=%s at %.2f\n", Uimanager::instance->lastVerdict(), Uimanager::instance->dieObject->name().c_str(), t); break; }
    }
    for (auto& l : engine->log().Lines()) std::printf("LOG %.2f %s\n", l.time, l.text.c_str());
}
}
