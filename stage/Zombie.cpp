/*
 * Turns a walking character at its patrol bounds, or stops it beside its victim and reports that
 * to the level script. Each frame Update takes one of the two branches by isIdiee; moving the body
 * is not done here. Both branches need amin, which Start takes from Playerlv3 when the object has
 * one.
 */
#include "stage/Zombie.h"

#include "platform/animator.h"
#include "stage/Playerlv3.h"

namespace pelmora {

namespace {

// The level script that waits for the zombie, reached by its registered name.
constexpr const char* kScript = "Story51";

// Depth first, the object itself before its children, so the first match ends the search.
Component* FindByTypeName(const Transform& t, std::string_view type) {
    if (Component* c = t.gameObject().GetComponentByName(type)) return c;
    for (Transform* child : t.children())
        if (Component* c = FindByTypeName(*child, type)) return c;
    return nullptr;
}

}  // namespace

void Zombie::Fields(FieldVisitor& v) {
    v.Field("rightTaget", rightTaget);
    v.Field("leftTaget", leftTaget);
    v.Field("playerTaget", playerTaget);
    v.Field("amin", amin);
    v.Field("isIdiee", isIdiee);
    v.Field("isStop", isStop);
    v.Field("isRotate", isRotate);
    v.Field("dt", dt);
}

void Zombie::Start() {
    if (auto* player = gameObject().GetComponent<Playerlv3>()) amin = player->amin;
    dt = 1.5f;
}

void Zombie::Update() {
    if (!amin) return;
    Transform& body = amin->transform();
    float x = body.position().x;
    if (isIdiee) {
        // Between the bounds neither test holds, so the last heading stays.
        if (rightTaget && x >= rightTaget->position().x) body.SetLocalEulerAngles({0, -90, 0});
        if (leftTaget && x <= leftTaget->position().x) body.SetLocalEulerAngles({0, 90, 0});
        return;
    }
    // The approach is from the right: with the victim at x 4 and dt 1.5, the zombie stops once its
    // x is 5.5 or less.
    if (isStop || !playerTaget || x > playerTaget->position().x + dt) return;
    amin->SetTrigger("idie");
    amin->SetFloat("Blend", 3);
    for (GameObject* root : engine().roots())
        if (Component* script = FindByTypeName(root->transform(), kScript)) {
            script->gameObject().SendMessage("OnZomBieActtack");
            break;
        }
    if (isRotate) body.SetLocalEulerAngles({0, 90, 0});
    // Latches the stop, so the trigger and the message are not sent again on the next frame.
    isStop = true;
}

}  // namespace pelmora
