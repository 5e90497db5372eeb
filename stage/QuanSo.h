// QuanSo: a soldier of a marching column who falls as he advances.
//
// Once his walk passes `tageDie` by a margin drawn every frame between 1 and 3 units he drops
// dead (3D ragdoll flung at a random velocity from the scene's seeded source); the object is
// gone 8 s later. His death runs the normal death hook, so he becomes the level's registered
// death only when the scene gives him a choice marker.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class QuanSo : public Component {
  public:
    Ref<Transform> tageDie;  ///< the line he falls past
    Ref<Animator> am;        ///< his animator, taken on the first frame
    bool call = false;       ///< marching; set on the first frame

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// The fall.
    void OnDie();
};

}  // namespace pelmora
