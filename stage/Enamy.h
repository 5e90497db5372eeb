// Enamy: an armed or unarmed enemy of the gunfight levels, and its death.
//
// The enemy object carries a 2D body and capsule; its child 0 is the 3D model (child 0 of
// that carries the body mesh), child 1 a loose part that falls when it dies and child 2 the 2D
// ragdoll, inactive until a 2D death. A choice marker may point at it like at a character.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "seams/ChoiceTarget.h"

namespace pelmora {

struct Material;

class Animator;

class Enamy : public Component, public ChoiceTarget {
  public:
    /// The scene's enemy, set when it is created.
    static Ref<Enamy> instance;

    Ref<Animator> amin;       ///< the enemy's animator
    Ref<GameObject> blood;    ///< shown on death
    std::string mtDie;        ///< body material after death
    Ref<GameObject> choseUi;  ///< its choice marker (empty: not a candidate)
    Ref<GameObject> rip;      ///< grave marker template

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    Ref<GameObject>& ChoseUi() override { return choseUi; }
    Transform* AnimatedBody() override;

    /// Death: material, sound, blood, the first-death record (with a marker), grave marker.
    void OnDie();
    /// 2D death: hides the model, shows the ragdoll flung at (x, y) units/s.
    void OnDieFocore2D(float x, float y);

  private:
    // mtDie, loaded with the scene so that a death does not read it from file mid-level.
    std::shared_ptr<Material> dieMaterial_;

    void RemoveBody();
    void DisableCapsule();
    void LoosenPart();
};

}  // namespace pelmora
