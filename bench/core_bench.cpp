// Engine core benchmarks: an empty frame, a frame of 1,000 updating objects, the cost of one
// routine resume, and loading (and unloading) a 500-object scene.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"

namespace pelmora {
namespace {

class Spinner : public Component {
  public:
    float angle = 0;
    // Scene data can override this through the "speed" key in `Fields`; `angle` is not exposed
    // there, so it starts at 0 and only `Update` changes it.
    float speed = 90;
    void Fields(FieldVisitor& v) override { v.Field("speed", speed); }
    void Update() override { angle += speed * time().deltaTime; }
};

// Has no behaviour of its own; it is the component that BM_RoutineResume starts its routines on.
class Ticker : public Component {};

// Never finishes: each resume adds one to `*ticks` and waits again, so `ticks` must stay valid for
// as long as the engine resumes the routine.
Routine Tick(int* ticks) {
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

std::unique_ptr<Engine> MakeEngine() {
    auto e = std::make_unique<Engine>(EngineConfig{"", 1});
    e->log().SetEcho(false);
    // The name must match the "type" strings that Scene500 writes.
    e->registry().Add<Spinner>("Spinner");
    e->registry().Add<Ticker>("Ticker");
    return e;
}

void BM_EmptyFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

void BM_Update1000(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 1000; ++i)
        engine->CreateObject("Spinner" + std::to_string(i))->AddComponent<Spinner>();
    engine->Frame(1.0f / 60.0f);  // Start
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Update1000);

void BM_RoutineResume(benchmark::State& state) {
    const int count = int(state.range(0));
    auto engine = MakeEngine();
    auto* host = engine->CreateObject("Host")->AddComponent<Ticker>();
    int ticks = 0;
    for (int i = 0; i < count; ++i) host->StartRoutine(Tick(&ticks));
    // Runs outside the timed loop, so the routines' first frame is not measured.
    engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    // One frame counts as `count` items: with 10000 routines, 3 iterations report 30,000 resumes.
    // The rest of the frame's cost is spread over them.
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

nlohmann::json Scene500() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        // 100 roots with 4 children each: 500 objects, each with a component.
        nlohmann::json children = nlohmann::json::array();
        // The extra braces around the component matter: nlohmann::json turns a list of
        // string-keyed pairs into an object, and the outer list makes it an array of one
        // component. The speeds come out as 0, 10, 20 and 30.
        for (int k = 0; k < 4; ++k)
            children.push_back({{"name", "C" + std::to_string(k)},
                                {"position", {k, 0, 0}},
                                {"components", {{{"type", "Spinner"}, {"speed", k * 10}}}}});
        objects.push_back({{"name", "Root" + std::to_string(i)},
                           {"position", {i, 1, 0}},
                           {"rotation", 45},
                           {"components", {{{"type", "Spinner"}, {"speed", i}}}},
                           {"children", children}});
    }
    return {{"name", "Bench"}, {"objects", objects}};
}

void BM_LoadScene500(benchmark::State& state) {
    auto engine = MakeEngine();
    // Built once before the loop, so the timing covers neither building the document nor parsing
    // text.
    const nlohmann::json doc = Scene500();
    std::string error;
    for (auto _ : state) {
        // Each load unloads the previous scene.
        if (!engine->LoadSceneFromJson(doc, "bench", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelmora
