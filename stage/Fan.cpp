/*
 * Turns on at any collision while off, and nothing here switches it off again by itself. SetFan
 * keeps the wind effect, wind area, sound and switch colour in step with isplay.
 */
#include "stage/Fan.h"

#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"

namespace pelmora {

void Fan::Fields(FieldVisitor& v) {
    v.Field("fanRotay", fanRotay);
    v.Field("windEffct", windEffct);
    v.Field("sp", sp);
    v.Field("speed", speed);
    v.Field("isplay", isplay);
}

void Fan::Start() {
    // Also run for a fan that starts off, so its wind area is disabled and its switch turns green.
    SetFan(isplay);
    if (auto* wind = gameObject().GetComponent<AreaEffector2D>())
        wind->forceMagnitude = transform().localScale().x > 0 ? kWindForce : -kWindForce;
}

void Fan::SetFan(bool on) {
    isplay = on;
    if (windEffct) windEffct->SetActive(on);
    if (auto* area = gameObject().GetComponent<BoxCollider2D>()) area->SetEnabled(on);
    if (on) {
        if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
        if (sp) sp->color = Color{1, 0, 0, 1};
    } else if (sp) {
        sp->color = Color{0, 1, 0, 1};
    }
}

void Fan::Update() {
    if (isplay && fanRotay) fanRotay->Rotate({0, 0, speed * time().deltaTime});
}

void Fan::OnCollisionEnter2D(const Collision2D&) {
    // The test keeps further hits from starting the sound again.
    if (!isplay) SetFan(true);
}

}  // namespace pelmora
