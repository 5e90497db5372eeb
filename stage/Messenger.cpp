/*
 * Runs the message exchange from a delayed start and from events that the animation sends by name
 * through the message table. Start publishes the instance and schedules the animator, whose events
 * then play the sounds and report the end of the opening.
 */
#include "stage/Messenger.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "seams/OpeningEndLink.h"

namespace pelmora {

Ref<Messenger> Messenger::instance;

void Messenger::Messages(MessageTable& t) {
    t.On("MessenderOn", [this] { MessenderOn(); });
    t.On("MessenderOn1", [this] { MessenderOn1(); });
    t.On("MessenderOnStart", [this] { MessenderOnStart(); });
}

void Messenger::Start() {
    instance = this;
    Invoke("MessenderOnStart", kStartDelay, [this] { MessenderOnStart(); });
}

void Messenger::OnDestroy() {
    // Clears the pointer only if it still refers to this object, so a newer messenger stays
    // registered.
    if (instance.get() == this) instance.Reset();
}

void Messenger::MessenderOnStart() {
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->SetEnabled(true);
}

void Messenger::MessenderOn() {
    if (auto* source = gameObject().GetComponent<AudioSource>()) source->Play();
}

void Messenger::MessenderOn1() {
    if (check == 0) {
        if (auto* script = engine().FindObjectOfType<OpeningEndLink>())
            script->OnEndScript();
        else
            log().Error("Messenger: no level script in scene '" + engine().activeSceneName() +
                        "' takes the end of the opening");
    }
    // Counts even when no level script was found, so the end of the opening is not reported again
    // later.
    ++check;
    if (Transform* child = transform().GetChild(0))
        if (auto* source = child->gameObject().GetComponent<AudioSource>()) source->Play();
}

}  // namespace pelmora
