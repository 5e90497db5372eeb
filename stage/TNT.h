// TNT: a bomb that goes off when something hits it or a script calls No().
//
// The bomb object carries a sprite, a solid 2D box collider (its body), a 2D circle collider
// used as a trigger (the blast area, disabled until the blast) and an audio source. The blast
// area is open for 0.2 s: a character inside it when it opens dies, one that comes later lives.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class CircleCollider2D;

class TNT : public Component {
  public:
    Ref<GameObject> Boom;    ///< explosion effect template
    Ref<GameObject> BoomPr;  ///< the effect copy of the last detonation
    float dt = 0.2f;         ///< set to 0.2 on the first frame; nothing reads it

    /// Seconds from the detonation to the blast, and how long the blast stays open.
    static constexpr float kFuse = 0.2f, kBlast = 0.2f;
    /// Seconds the explosion stays shown after the blast.
    static constexpr float kSmoke = 2.5f;

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Detonates the bomb now.
    void No();
    /// Does nothing (kept for scene events).
    void No2() {}

  private:
    Routine Detonate();
    void WakeBodiesIn(CircleCollider2D& blast);
};

}  // namespace pelmora
