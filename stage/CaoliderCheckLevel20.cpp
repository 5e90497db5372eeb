/*
 * Picks a reaction from the object's own name and from what it touched. The collision handler
 * serves "roc" and the trigger handler serves "knife". For the knife the other object's name is
 * tested first, and the "playercheck" tag counts only when no name matched.
 */
#include "stage/CaoliderCheckLevel20.h"

#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"
#include "stage/PlayertagetCheckColider.h"

namespace pelmora {

void CaoliderCheckLevel20::OnCollisionEnter2D(const Collision2D& collision) {
    if (gameObject().name() == "roc" && collision.gameObject &&
        collision.gameObject->name() == "ball")
        kit::PlaySound(&SoundManager::hit);
}

void CaoliderCheckLevel20::OnTriggerEnter2D(Collider2D& other) {
    if (gameObject().name() != "knife") return;
    GameObject& o = other.gameObject();
    const std::string& name = o.name();
    if (name == "roc" || name == "gun") {
        kit::PlaySound(&SoundManager::sword);
        // Without children there is no piece to break off, so the object stays whole after the
        // sound.
        if (o.transform().childCount() == 0) return;
        GameObject* piece = kit::ChildObject(o.transform(), 0);
        GameObject* rest = kit::ChildObject(o.transform(), 1);
        piece->SetActive(true);
        if (auto* b = piece->GetComponent<Rigidbody2D>()) b->SetVelocity({5, 5});
        if (rest) rest->SetActive(true);
        // Detaching the piece first keeps it out of the object that is destroyed next.
        piece->transform().SetParent(nullptr);
        engine().Destroy(&o);
    } else if (name == "gr") {
        kit::PlaySound(&SoundManager::sword);
        if (auto* b = gameObject().GetComponent<Rigidbody2D>()) {
            b->SetVelocity({0, 0});
            b->SetAngularVelocity(0);
            // A static body no longer answers to gravity or hits, so the knife stays where it
            // struck.
            b->SetBodyType(RigidbodyType2D::Static);
        }
    } else if (name == "iron") {
        if (SoundManager* s = SoundManager::instance.get()) s->OnHitDomino();
        // With both colliders solid, the knife and the iron can collide instead of overlapping.
        if (auto* c = gameObject().GetComponent<BoxCollider2D>()) c->SetTrigger(false);
        if (auto* c = o.GetComponent<BoxCollider2D>()) c->SetTrigger(false);
    } else if (o.CompareTag("playercheck")) {
        kit::PlaySound(&SoundManager::sword);
        auto* follower = o.GetComponent<PlayertagetCheckColider>();
        // The character is looked up from the parent of the followed bone; a gap in this chain
        // means no kill.
        Transform* bone = follower ? follower->taget.get() : nullptr;
        Transform* owner = bone ? bone->parent() : nullptr;
        auto* player = owner ? owner->gameObject().GetComponentInParent<Playerlv3>() : nullptr;
        if (!player) return;
        player->OnDieFocore3D(0, 0, 0);
        player->Ondie();
    }
}

}  // namespace pelmora
