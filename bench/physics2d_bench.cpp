// 2D physics: a 500-piece domino run stepped through the engine layer (objects, transform sync,
// contact dispatch) against the same bodies in a bare Box2D world. Both build their bodies
// outside the timed region. The ratio of the two is the cost of the layer; it should stay at or
// under 1.05.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/platform_components.h"

namespace pelmora {
namespace {

constexpr int kPieces = 500;
constexpr int kSteps = 250;  // 5 s of game time at 0.02 s per step
constexpr float kStep = 0.02f;
constexpr float kSpacing = 0.6f;
constexpr Vec2 kPieceSize{0.15f, 1.0f};

Vec2 PiecePosition(int i) {
    return {i * kSpacing, kPieceSize.y * 0.5f};
}

/// Counts collisions, so that the dispatch path is part of the run.
class DominoClick : public Component {
  public:
    void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
    int hits = 0;
};

void BM_Domino500Engine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(EngineConfig{Content::DefaultDir(), 1});
        engine->log().SetEcho(false);
        RegisterPhysics2DComponents(engine->registry());
        InstallPhysics2D(*engine);
        engine->registry().Add<DominoClick>("DominoClick");
        GameObject* ground = engine->CreateObject("Ground");
        ground->transform().SetPosition({kPieces * kSpacing * 0.5f, -0.5f, 0});
        ground->AddComponent<BoxCollider2D>()->SetSize({kPieces * kSpacing + 10, 1});
        Rigidbody2D* first = nullptr;
        for (int i = 0; i < kPieces; ++i) {
            GameObject* o = engine->CreateObject("Domino");
            o->SetTag("domino");
            Vec2 p = PiecePosition(i);
            o->transform().SetPosition({p.x, p.y, 0});
            Rigidbody2D* rb = o->AddComponent<Rigidbody2D>();
            o->AddComponent<BoxCollider2D>()->SetSize(kPieceSize);
            o->AddComponent<DominoClick>();
            if (i == 0) first = rb;
        }
        first->SetAngularVelocity(-90);
        engine->Frame(0);  // wakes the scene; no step yet
        // The Box2D bodies and fixtures are made here, as the bare world makes its own before
        // its clock starts.
        Physics2D(*engine)->Flush();
        state.ResumeTiming();
        // Whole engine frames of one physics step each: the frame loop, transform sync both
        // ways, the Box2D step and the contact dispatch.
        for (int s = 0; s < kSteps; ++s) engine->Frame(kStep);
        state.PauseTiming();
        benchmark::DoNotOptimize(engine->objectCount());
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Domino500Engine)->Unit(benchmark::kMillisecond);

void BM_Domino500Box2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef gd;
        gd.position.Set(kPieces * kSpacing * 0.5f, -0.5f);
        b2PolygonShape groundShape;
        groundShape.SetAsBox((kPieces * kSpacing + 10) * 0.5f, 0.5f);
        b2FixtureDef gf;
        gf.shape = &groundShape;
        gf.friction = 0.4f;
        world->CreateBody(&gd)->CreateFixture(&gf);
        b2PolygonShape pieceShape;
        pieceShape.SetAsBox(kPieceSize.x * 0.5f, kPieceSize.y * 0.5f);
        for (int i = 0; i < kPieces; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            Vec2 p = PiecePosition(i);
            bd.position.Set(p.x, p.y);
            bd.angularDamping = 0.05f;
            b2Body* b = world->CreateBody(&bd);
            b2FixtureDef fd;
            fd.shape = &pieceShape;
            fd.density = 1;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            b2MassData md;
            b->GetMassData(&md);
            md.I *= 1.0f / md.mass;
            md.mass = 1;
            b->SetMassData(&md);
            if (i == 0) b->SetAngularVelocity(-90 * b2_pi / 180);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world->Step(kStep, 8, 3);
        state.PauseTiming();
        benchmark::DoNotOptimize(world->GetBodyCount());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Domino500Box2D)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora
