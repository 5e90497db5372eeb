// ThangBang: a hanging platform: draws its rope and creaks the first time its body moves.
#pragma once

#include "platform/audio.h"
#include "platform/physics2d.h"
#include "stage/LineBetween.h"

namespace pelmora {

class ThangBang : public Component {
  public:
    Ref<Transform> postSt, postEn;  ///< rope ends
    Ref<LineRenderer> line;
    Ref<Rigidbody2D> checkSound;  ///< the body whose first move sounds
    bool isSound = true;          ///< the sound is still to come

    void Fields(FieldVisitor& v) override {
        v.Field("postSt", postSt);
        v.Field("postEn", postEn);
        v.Field("line", line);
        v.Field("checkSound", checkSound);
        v.Field("isSound", isSound);
    }
    void Update() override { DrawLineBetween(line.get(), postSt.get(), postEn.get()); }
    void FixedUpdate() override {
        if (!isSound || !checkSound) return;
        Vec2 v = checkSound->velocity();
        if (std::fabs(v.x) <= 1 && std::fabs(v.y) <= 1) return;
        isSound = false;
        if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
    }
};

}  // namespace pelmora
