// UiSteps: the small widget operations and scale tweens the level UI is made of.
//
// Every call takes the object it works on and does nothing when that object (or the widget on
// it) is missing, so an optional part of a scene can simply be left out. Tweens are routines:
// start them on a component or await them; they end early when their object goes away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace pelmora {

/// Child `index` of `object`, nullptr when out of range or when `object` is null.
GameObject* ChildAt(GameObject* object, int index);
/// Direct child of `object` named `name`, nullptr when none.
GameObject* ChildNamed(GameObject* object, std::string_view name);
/// Shows or hides `object` (null: no-op).
void Show(GameObject* object, bool visible);
/// Shown itself and in the hierarchy.
bool IsShowing(const GameObject* object);

/// The text of the label on `object`.
void SetLabel(GameObject* object, const std::string& text);
/// The label's text ("" without a label).
std::string LabelText(const GameObject* object);
void SetLabelColor(GameObject* object, Color color);
Color LabelColor(const GameObject* object);
/// Sets the alpha of the image on `object`.
void SetImageAlpha(GameObject* object, float alpha);
/// Makes the button on `object` usable or not.
void SetInteractable(GameObject* object, bool usable);

/// Fires a trigger on the animator of `object`.
void FireTrigger(GameObject* object, std::string_view trigger);
/// Enables or disables the animator on `object`.
void SetAnimatorEnabled(GameObject* object, bool enabled);
/// Plays the audio source on `object`.
void PlaySource(GameObject* object);

/// `up` steps adding `delta` to the scale then `down` steps subtracting it, each `gap`
/// seconds after the one before (the first after `gap`). With `fixedZ`, the z scale is set to
/// that value at every step.
Routine StepScale(Ref<Transform> target, int up, int down, double gap, Vec3 delta,
                  std::optional<float> fixedZ = std::nullopt);
/// Pop-in: shows the object at scale 0, then ten steps of +0.1 on every axis 0.01 s apart.
Routine PopIn(Ref<GameObject> object);
/// The label pulse: six steps 0.01 s apart, +0.05 on every axis for three, then -0.05.
Routine PulseLabel(Ref<GameObject> object);

}  // namespace pelmora
