/*
 * Wraps lookups and changes on scene objects so that level code can pass a missing object without
 * checking first: setters then do nothing, and getters fall back to an empty text or white. The
 * component is looked up anew on each call, so nothing is cached. The routines at the end animate
 * scale in small timed steps, with PulseLabel running on top of StepScale.
 */
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "stage/LevelKit.h"

namespace pelmora::lv {

// Searches direct children only, not deeper levels; with duplicate names the first in child order
// wins.
GameObject* ChildNamed(GameObject* object, std::string_view name) {
    if (!object) return nullptr;
    for (Transform* t : object->transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

bool IsShowing(const GameObject* object) {
    return object && object->activeInHierarchy();
}

void SetLabel(GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->GetComponent<Text>()) t->text = text;
}

std::string LabelText(const GameObject* object) {
    if (!object) return "";
    auto* t = object->GetComponent<Text>();
    return t ? t->text : "";
}

void SetLabelColor(GameObject* object, Color color) {
    if (!object) return;
    if (auto* t = object->GetComponent<Text>()) t->color = color;
}

Color LabelColor(const GameObject* object) {
    auto* t = object ? object->GetComponent<Text>() : nullptr;
    return t ? t->color : Color::White();
}

void SetImageAlpha(GameObject* object, float alpha) {
    if (!object) return;
    if (auto* g = object->GetComponent<UiGraphic>()) g->SetAlpha(alpha);
}

void SetInteractable(GameObject* object, bool usable) {
    if (!object) return;
    if (auto* s = object->GetComponent<Selectable>()) s->interactable = usable;
}

void FireTrigger(GameObject* object, std::string_view trigger) {
    if (!object) return;
    if (auto* a = object->GetComponent<Animator>()) a->SetTrigger(trigger);
}

void SetAnimatorEnabled(GameObject* object, bool enabled) {
    if (!object) return;
    if (auto* a = object->GetComponent<Animator>()) a->SetEnabled(enabled);
}

void PlaySource(GameObject* object) {
    if (!object) return;
    if (auto* s = object->GetComponent<AudioSource>()) s->Play();
}

// Adds delta for the first up steps and subtracts it for the next down steps, waiting gap seconds
// before each. Equal counts bring the scale back to its start: 3 and 3 with 0.05 take 1 through
// 1.15 and back to 1.
Routine StepScale(Ref<Transform> target, int up, int down, double gap, Vec3 delta,
                  std::optional<float> fixedZ) {
    for (int i = 0; i < up + down; ++i) {
        co_await Wait(gap);
        // The target may be destroyed during the wait, so it is tested again after each one.
        if (!target) co_return;
        Vec3 s = target->localScale() + (i < up ? delta : -delta);
        if (fixedZ) s.z = *fixedZ;
        target->SetLocalScale(s);
    }
}

Routine PopIn(Ref<GameObject> object) {
    if (!object) co_return;
    object->SetActive(true);
    // The object's earlier scale is discarded; ten steps of 0.1 from zero end at about 1 on each
    // axis.
    object->transform().SetLocalScale({0, 0, 0});
    for (int i = 0; i < 10; ++i) {
        co_await Wait(0.01);
        if (!object) co_return;
        object->transform().SetLocalScale(object->transform().localScale() +
                                          Vec3{0.1f, 0.1f, 0.1f});
    }
}

Routine PulseLabel(Ref<GameObject> object) {
    if (!object) co_return;
    Ref<Transform> target(&object->transform());
    Routine pop = StepScale(target, 3, 3, 0.01, {0.05f, 0.05f, 0.05f});
    co_await pop;
}

}  // namespace pelmora::lv
