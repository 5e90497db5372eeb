// Balance: a tipping beam that turns from rest to about 90 degrees and holds there.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Balance : public Component {
  public:
    /// The scene's beam, set when it is created.
    static Ref<Balance> instance;

    float speed = 1;           ///< degrees per physics step
    bool changeRotate = true;  ///< turning up (+speed) rather than back (-speed)
    Vec3 post;                 ///< position on the first frame; nothing reads it

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void FixedUpdate() override;

    /// Degrees between `q` and no rotation.
    static float AngleFromRest(Quat q, float* absDot = nullptr);
};

}  // namespace pelmora
