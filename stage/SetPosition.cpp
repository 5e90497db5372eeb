/*
 * Start records the home x, and Update corrects the position against it every frame, more tightly
 * while no duel is running. OnDie is separate from that loop: it changes the looks, then records
 * the death and plays the sound.
 */
#include "stage/SetPosition.h"

#include <algorithm>

#include "platform/render.h"
#include "stage/LevelKit.h"

namespace pelmora {

Ref<SetPosition> SetPosition::instance;

void SetPosition::Fields(FieldVisitor& v) {
    v.Field("xPosition", xPosition);
    v.Field("blood", blood);
    v.Field("mtDie", mtDie);
    v.Field("maxDistanceX", maxDistanceX);
}

void SetPosition::Messages(MessageTable& t) {
    t.On("OnDie", [this] { OnDie(); });
}

void SetPosition::Awake() {
    instance = this;
}

void SetPosition::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void SetPosition::Start() {
    xPosition = transform().position().x;
}

void SetPosition::Update() {
    transform().SetRotation(Quat());
    int variant = kit::Variant();
    Vec3 p = transform().position();
    Vec3 fixed = p;
    if (variant == 1 || variant == 3) {
        // With a home x of 5, x is held between 3 and 7.
        fixed.x = std::clamp(p.x, xPosition - 2, xPosition + 2);
        fixed.z = 0;
    }
    auto* duel = FindLink<DuelPlayLink>(engine());
    // Without a running duel this overrides the clamp above and pins x to the mark; y is left
    // alone in both cases.
    if (!duel || !duel->IsPlay()) {
        fixed.x = xPosition;
        fixed.z = 0;
    }
    // Written only when something changed, so an actor already in place is not moved.
    if (fixed.x != p.x || fixed.z != p.z) transform().SetPosition(fixed);
}

void SetPosition::OnDie() {
    if (GameObject* model = kit::ChildObject(transform(), 0))
        if (GameObject* mesh = kit::ChildObject(model->transform(), 0))
            if (auto* r = mesh->GetComponent<MeshRenderer>(); r && !mtDie.empty())
                r->SetMaterial(mtDie);
    if (blood) blood->SetActive(true);
    kit::RecordDeath(gameObject());
    kit::PlaySound(&SoundManager::die);
}

}  // namespace pelmora
