// A small stage for the actor and prop tests: the engine with the game's components, a level
// UI to record the first death, a floor, and helpers to place characters and run time.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "stage/Playerlv3.h"
#include "tests/stage_fixture.h"

namespace pelmora {

class ActorStageFixture : public ::testing::Test {
  protected:
    void SetUp() override { engine = testing::MakeStageEngine(5); }

    /// A character from the template at (x, y), with a choice marker.
    static nlohmann::json Character(const std::string& name, float x, float y = 0) {
        return {{"template", "character"},
                {"name", name},
                {"position", {x, y, 0}},
                {"components", {{{"type", "Playerlv3"}, {"choseUi", "Marker"}}}}};
    }

    /// Loads a scene named `scene` of a level UI, a marker, a floor and `objects`.
    void Load(nlohmann::json objects, const std::string& scene = "StageTest") {
        nlohmann::json all = {{{"name", "Ui"}, {"components", {{{"type", "Uimanager"}}}}},
                              {{"name", "Marker"}},
                              {{"name", "Floor"},
                               {"position", {0, -1.03, 0}},
                               {"components", {{{"type", "BoxCollider2D"}, {"size", {40, 1}}}}}}};
        for (auto& o : objects) all.push_back(o);
        std::string err;
        ASSERT_TRUE(engine->LoadSceneFromJson({{"name", scene}, {"objects", all}}, "test", &err))
            << err;
    }

    void Run(double seconds) { engine->RunFor(seconds, 1.0f / 60); }

    GameObject* Obj(const char* name) { return engine->Find(name); }
    template <class T>
    T* Get(const char* name) {
        GameObject* o = engine->Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Dead(const char* name) {
        auto* p = Get<Playerlv3>(name);
        return p && !p->isfordie;
    }
    GameObject* FirstDeath() {
        return Uimanager::instance ? Uimanager::instance->dieObject.get() : nullptr;
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace pelmora
