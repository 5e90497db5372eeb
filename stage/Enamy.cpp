/*
 * Runs the enemy's death, which can start from a tagged trigger, a ball collision or the "OnDie"
 * message. OnDie handles the look, sound, record and grave; the two contact handlers add the
 * animator trigger and switch off the physics parts themselves. OnDieFocore2D is a separate path
 * that swaps the model for the 2D ragdoll and does not call OnDie.
 */
#include "stage/Enamy.h"

#include "platform/render.h"
#include "seams/CharacterLinks.h"
#include "stage/LevelKit.h"

namespace pelmora {

Ref<Enamy> Enamy::instance;

void Enamy::Fields(FieldVisitor& v) {
    v.Field("amin", amin, kOptional);
    v.Field("blood", blood, kOptional);
    v.Field("mtDie", mtDie);
    v.Field("choseUi", choseUi, kOptional);
    v.Field("rip", rip, kOptional);
}

void Enamy::Messages(MessageTable& t) {
    t.On("OnDie", [this] { OnDie(); });
}

void Enamy::Awake() {
    instance = this;
    if (!mtDie.empty())
        if (auto* rs = engine().GetSystem<RenderSystem>())
            dieMaterial_ = rs->materials().Get(mtDie);
}

void Enamy::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

Transform* Enamy::AnimatedBody() {
    return amin ? &amin->transform() : nullptr;
}

void Enamy::Update() {
    // Forces the identity rotation every frame, undoing any turn that physics gave the object.
    transform().SetRotation(Quat());
}

static Transform* BodyMeshOf(const Transform& root) {
    Transform* model = root.GetChild(0);
    return model ? model->GetChild(0) : nullptr;
}

void Enamy::OnDie() {
    Transform* mesh = BodyMeshOf(transform());
    if (mesh && !mtDie.empty())
        if (auto* r = mesh->gameObject().GetComponent<MeshRenderer>()) {
            if (dieMaterial_)
                r->SetMaterial(dieMaterial_);
            else
                r->SetMaterial(mtDie);  // reports why it is missing
        }
    if (SoundManager* s = SoundManager::instance.get()) s->OnPlayDie();
    if (blood) blood->SetActive(true);
    // An enemy without a marker is no candidate for the choice, so his death is not recorded.
    if (choseUi) kit::RecordDeath(gameObject());
    if (rip) {
        // The mesh can stand away from the root, so the grave goes where the mesh is; the root's
        // position serves when there is no mesh.
        Vec3 at = mesh ? mesh->position() : transform().position();
        GameObject* grave = engine().Instantiate(*rip, at, Quat());
        auto* tutorial = FindLink<FirstGraveLink>(engine());
        if (grave && tutorial && tutorial->IsFist())
            if (auto* marker = grave->GetComponent<GraveLink>()) marker->ClearFirst();
    }
}

// The enemy's own capsule and body go first, so they do not take part in the ragdoll's fall. The
// ragdoll is activated before its child 0 gets the velocity, so the velocity goes to an active
// object.
void Enamy::OnDieFocore2D(float x, float y) {
    DisableCapsule();
    RemoveBody();
    if (GameObject* model = kit::ChildObject(transform(), 0)) model->SetActive(false);
    GameObject* ragdoll = kit::ChildObject(transform(), 2);
    if (ragdoll) ragdoll->SetActive(true);
    LoosenPart();
    if (ragdoll)
        if (GameObject* part = kit::ChildObject(ragdoll->transform(), 0))
            if (auto* body = part->GetComponent<Rigidbody2D>()) body->SetVelocity({x, y});
}

void Enamy::RemoveBody() {
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) engine().Destroy(body);
}

void Enamy::DisableCapsule() {
    if (auto* c = gameObject().GetComponent<CapsuleCollider2D>()) c->SetEnabled(false);
}

void Enamy::LoosenPart() {
    GameObject* part = kit::ChildObject(transform(), 1);
    // Adding a body makes the part fall. The test keeps it to one body, since both the ball hit
    // and the 2D death come through here.
    if (part && !part->GetComponent<Rigidbody2D>()) part->AddComponent<Rigidbody2D>();
}

void Enamy::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("diecheck")) {
        OnDie();
        kit::Fire(amin.get(), "die");
        RemoveBody();
        // This tag is tested first, so an object carrying it never reaches the bullet branch. That
        // branch also needs a "PlayerNogun" component on this enemy.
        DisableCapsule();
    } else if (o.CompareTag("bullet") && gameObject().GetComponentByName("PlayerNogun")) {
        OnDie();
        kit::Fire(amin.get(), "diefly");
        engine().Destroy(&o);
        // Looked up by name in the scene, not among the enemy's children.
        if (GameObject* part = engine().Find("bapbenh"))
            if (!part->GetComponent<Rigidbody2D>()) part->AddComponent<Rigidbody2D>();
        DisableCapsule();
    }
}

void Enamy::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    // Once a death has removed the body, later ball hits end here and do not run OnDie again.
    if (!gameObject().GetComponent<Rigidbody2D>()) return;
    RemoveBody();
    OnDie();
    kit::Fire(amin.get(), "die");
    DisableCapsule();
    LoosenPart();
}

}  // namespace pelmora
