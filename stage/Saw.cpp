/*
 * Turns the blade on the physics step and answers a hit with animation and sound. The collision
 * handler and the SoundChild message share `so`, so whichever comes first plays the sound.
 */
#include "stage/Saw.h"

#include "platform/animator.h"
#include "platform/audio.h"

namespace pelmora {

void Saw::Fields(FieldVisitor& v) {
    v.Field("saw", saw);
    v.Field("speed", speed);
    v.Field("so", so);
}

void Saw::Messages(MessageTable& t) {
    t.On("SoundChild", [this] { SoundChild(); });
}

void Saw::FixedUpdate() {
    if (saw) saw->transform().Rotate({0, 0, speed * time().deltaTime});
}

void Saw::SoundChild() {
    if (so) return;
    so = 1;
    if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
}

void Saw::OnCollisionEnter2D(const Collision2D&) {
    auto* animator = gameObject().GetComponent<Animator>();
    // Without an animator a hit is ignored, sound included.
    if (!animator) return;
    animator->SetTrigger("kill");
    SoundChild();
    animator->speed = 0.5f;
}

}  // namespace pelmora
