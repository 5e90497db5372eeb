// Component lookups cast through a per-type answer table; the table must give what
// dynamic_cast gives, offsets of a second base included.
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace pelmora {
namespace {

struct Tagged {
    virtual ~Tagged() = default;
    int mark = 7;
};
class Plain : public Component {};
class Marked : public Component, public Tagged {};  // Tagged sits past the Component base
class MarkedMore : public Marked {};

TEST(FastCast, AnswersAsDynamicCastForEveryConcreteType) {
    Engine engine(EngineConfig{std::string(PELMORA_SOURCE_DIR) + "/content", 1});
    engine.log().SetEcho(false);
    engine.registry().Add<Plain>("Plain");
    engine.registry().Add<Marked>("Marked");
    engine.registry().Add<MarkedMore>("MarkedMore");
    GameObject* o = engine.CreateObject("Probe");
    Plain* plain = o->AddComponent<Plain>();
    Marked* marked = o->AddComponent<Marked>();
    MarkedMore* more = o->AddComponent<MarkedMore>();
    // Twice each: the first call fills the table, the second reads it back.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (Component* c : {static_cast<Component*>(plain), static_cast<Component*>(marked),
                             static_cast<Component*>(more)}) {
            EXPECT_EQ(FastCast<Tagged>(c), dynamic_cast<Tagged*>(c));
            EXPECT_EQ(FastCast<Marked>(c), dynamic_cast<Marked*>(c));
            EXPECT_EQ(FastCast<Plain>(c), dynamic_cast<Plain*>(c));
        }
        EXPECT_EQ(FastCast<Tagged>(static_cast<Component*>(more))->mark, 7);
        EXPECT_EQ(o->GetComponent<Tagged>(), static_cast<Tagged*>(marked));
        EXPECT_EQ(o->GetComponents<Marked>().size(), 2u);
    }
}

}  // namespace
}  // namespace pelmora
