// MopsePosition: keeps its object under the pointer, as seen by the main camera.
//
// The pointer is the last screen point the input layer reported through SetPointer (screen
// pixels, bottom-left origin); until one is reported the object stays where it is.
#pragma once

#include <optional>

#include "platform/engine.h"
#include "platform/render.h"

namespace pelmora {

class MopsePosition : public Component {
  public:
    /// Records the pointer's screen point (pixels).
    static void SetPointer(Vec2 screen) { pointer_ = screen; }
    /// Forgets the pointer (the object then stays put).
    static void ClearPointer() { pointer_.reset(); }

    void Update() override {
        if (!pointer_) return;
        Camera* cam = Camera::main(engine());
        if (!cam) return;
        // z: the object's distance in front of the camera, so it stays on its own plane.
        float depth = transform().position().z - cam->transform().position().z;
        Vec3 world = cam->ScreenToWorldPoint({pointer_->x, pointer_->y, depth});
        transform().SetPosition({world.x, world.y, transform().position().z});
    }

  private:
    static inline std::optional<Vec2> pointer_;
};

}  // namespace pelmora
