// RobAB: a rope drawn from `a` to `b` every frame.
#pragma once

#include "stage/LineBetween.h"

namespace pelmora {

class RobAB : public Component {
  public:
    Ref<LineRenderer> line;
    Ref<Transform> a, b;

    void Fields(FieldVisitor& v) override {
        v.Field("line", line);
        v.Field("a", a);
        v.Field("b", b);
    }
    void Update() override { DrawLineBetween(line.get(), a.get(), b.get()); }
};

}  // namespace pelmora
