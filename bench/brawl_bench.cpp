// The brawl level: story level 46 run headless through whole engine frames of 1/60 s, from the
// scene load through the opening (two armies of 15 bat fighters each, their ragdolls and flying
// bat heads) to the choice. Reports the frame times: p99_ms (the median of the runs' own 99th
// percentiles) must stay under 2 ms; p99_cpu_ms is the same of the frames' own CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/common/app.h"
#include "platform/engine.h"
#include "platform/physics3d.h"
#include "platform/platform_components.h"
#include "state/PelmoraData.h"

namespace pelmora {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kRunSeconds = 26;  // the opening ends about 24 s in

// The frame time below which `share` of the frames fall, milliseconds.
double Percentile(std::vector<double> frames, double share) {
    std::sort(frames.begin(), frames.end());
    return frames[std::min(frames.size() - 1, size_t(double(frames.size()) * share))];
}

// This thread's CPU time, milliseconds: the frame's own cost, without the waits a loaded
// machine adds.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

void BM_BrawlLevel(benchmark::State& state) {
    std::vector<double> all, p99s, cpuP99s;
    for (auto _ : state) {
        std::vector<double> frames, cpu;
        state.PauseTiming();
        std::string dir =
            (std::filesystem::temp_directory_path() / "pelmora-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("no temporary folder");
            break;
        }
        AppOptions app;
        app.dataDir = dir;
        app.throwawayData = true;
        std::string error;
        std::unique_ptr<Engine> engine = CreateEngine(app, &error);
        if (!engine) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine->log().SetEcho(false);
        if (GameObject* catalogue = engine->Template("catalogue", &error))
            engine->Instantiate(*catalogue);
        PelmoraData::mod = ModChose::story;
        PelmoraData::isSelect = false;
        if (!engine->LoadSceneNow("StoryLv46", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        for (double t = 0; t < kRunSeconds; t += kFrame) {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ThreadCpuMs();
            engine->Frame(kFrame);
            cpu.push_back(ThreadCpuMs() - cpuStart);
            std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            frames.push_back(took.count());
        }
        state.PauseTiming();
        p99s.push_back(Percentile(frames, 0.99));
        cpuP99s.push_back(Percentile(cpu, 0.99));
        all.insert(all.end(), frames.begin(), frames.end());
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    if (all.empty()) return;
    // The shared machine's load comes and goes: p99_ms is the median of the runs' own p99s.
    double sum = 0;
    for (double f : all) sum += f;
    state.counters["p99_ms"] = Percentile(p99s, 0.5);
    state.counters["p99_cpu_ms"] = Percentile(cpuP99s, 0.5);
    state.counters["max_ms"] = Percentile(all, 1.0);
    state.counters["mean_ms"] = sum / double(all.size());
}
BENCHMARK(BM_BrawlLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// A crowd of 30 living characters, 11 bones each, every bone frozen and jointed to its parent
// bone, their colliders off, posed anew every step as an animator does: the 3D world's cost
// for characters that are alive, without the rest of a level around it.
void BM_LivingCrowd3D(benchmark::State& state) {
    constexpr int kCharacters = 30;
    constexpr int kBones = 11;
    const int parentOf[kBones] = {-1, 0, 1, 1, 3, 1, 5, 0, 7, 0, 9};
    const Vec3 offset[kBones] = {{0, 1, 0},         {0, 0.12f, 0},      {0, 0.52f, 0},
                                 {-0.2f, 0.42f, 0}, {-0.33f, 0, 0},     {0.2f, 0.42f, 0},
                                 {0.33f, 0, 0},     {-0.1f, -0.12f, 0}, {0, -0.44f, 0},
                                 {0.1f, -0.12f, 0}, {0, -0.44f, 0}};
    Engine engine(EngineConfig{"", 1});
    engine.log().SetEcho(false);
    RegisterPhysics3DComponents(engine.registry());
    InstallPhysics3D(engine);
    std::vector<GameObject*> limbs;
    for (int c = 0; c < kCharacters; ++c) {
        GameObject* root = engine.CreateObject("Fighter");
        root->transform().SetPosition({float(c % 10) * 1.5f, -3, float(c / 10) * 2});
        std::vector<GameObject*> bones;
        for (int b = 0; b < kBones; ++b) {
            Transform* parent =
                parentOf[b] < 0 ? &root->transform() : &bones[parentOf[b]]->transform();
            GameObject* bone = engine.CreateObject("Bone", parent);
            bone->transform().SetLocalPosition(offset[b]);
            auto* rb = bone->AddComponent<Rigidbody>();
            rb->constraints = RigidbodyConstraints::FreezeAll;
            auto* capsule = bone->AddComponent<CapsuleCollider>();
            capsule->radius = 0.06f;
            capsule->height = 0.3f;
            capsule->SetEnabled(false);
            if (parentOf[b] >= 0) {
                auto* joint = bone->AddComponent<CharacterJoint>();
                joint->connectedBody = bones[parentOf[b]]->GetComponent<Rigidbody>();
                limbs.push_back(bone);
            }
            bones.push_back(bone);
        }
    }
    engine.Frame(kFrame);
    int step = 0;
    for (auto _ : state) {
        // Every limb swings a little, as a walk cycle turns it.
        float angle = 20.0f * std::sin(float(step++) * 0.1f);
        for (GameObject* limb : limbs) limb->transform().SetLocalEulerAngles({angle, 0, 0});
        engine.Frame(kFrame);
    }
    state.counters["joints_in_world"] = engine.GetSystem<Physics3DWorld>()->jointCount();
}
BENCHMARK(BM_LivingCrowd3D)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelmora
