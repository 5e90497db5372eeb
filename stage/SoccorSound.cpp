/*
 * Plays the audio source of a tagged axe unless the axe is already listed in `ax`, then lists it.
 */
#include "stage/SoccorSound.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/physics2d.h"

namespace pelmora {

void SoccorSound::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("ax")) return;
    bool known =
        std::any_of(ax.begin(), ax.end(), [other](const Ref<GameObject>& a) { return a == other; });
    if (known) return;
    if (auto* source = other->GetComponent<AudioSource>()) source->Play();
    // Listed even without an audio source, so later hits return early.
    ax.emplace_back(other);
}

}  // namespace pelmora
