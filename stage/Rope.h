// Rope: a chain of hinged segments hanging from an anchor, drawn as one line.
//
// The rope object's children are its segments in order; segment 0 hangs on the anchor, each
// further one on the segment before it. Cutting the rope hides segment 0: the rest of the
// chain falls with whatever hangs on it, and the line loses its anchor point.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class LineRenderer;

class Rope : public Component {
  public:
    /// The last rope created, set on its first frame.
    static Ref<Rope> instance;

    std::vector<Ref<GameObject>> ropeSwing;  ///< the segments, from the rope's children
    Ref<Transform> taget;                    ///< where Folow pulls segment 2
    Ref<Transform> tagetLeft;                ///< the anchor point
    Ref<LineRenderer> line;                  ///< the drawn rope
    bool isFolow = false;                    ///< pulling segment 2 towards `taget`

    /// Pulling speed of Folow, units/s.
    static constexpr float kFollowSpeed = 1;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    /// Cuts the rope at its anchor.
    void OnRope();
    /// Starts pulling segment 2 towards `taget`.
    void Folow();

  private:
    void DrawLine();
};

}  // namespace pelmora
