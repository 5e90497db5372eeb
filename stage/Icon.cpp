#include "stage/Icon.h"

#include "platform/audio.h"
#include "platform/ui.h"

namespace pelmora {

void Icon::Awake() {
    transform().Translate(kHiddenOffset);
    parkedAt_ = transform().position();
    parkedSet_ = true;
}

bool Icon::parked() const {
    return parkedSet_ && transform().position() == parkedAt_;
}

void Icon::Park() {
    if (parkedSet_) transform().SetPosition(parkedAt_);
}

Box2 Icon::ShownBox() const {
    Box2 out;
    Transform* kinds = transform().GetChild(0);
    if (!kinds) return out;
    for (Transform* kind : kinds->children()) {
        if (!kind->gameObject().activeSelf()) continue;
        if (auto* sr = kind->gameObject().GetComponent<SpriteRenderer>()) {
            Box2 b;
            sr->Bounds(&b.min, &b.max);
            out.Add(b.min);
            out.Add(b.max);
        }
        if (Transform* bubble = kind->Find("Bubble")) {
            // The bubble sits on a world canvas: its rectangle is in world units.
            Box2 b;
            if (UiDrawRect(bubble->gameObject(), &b)) out.Add(b.min), out.Add(b.max);
        }
    }
    return out;
}

void Icon::Start() {
    Loadicon("cuoi");
}

void Icon::Loadicon(std::string_view icName) {
    StartRoutine(Pop());
    Transform* kinds = transform().GetChild(0);
    if (!kinds) {
        log().Error("Icon: '" + gameObject().path() + "' has no child 0 with the icon kinds");
        return;
    }
    bool found = false;
    for (Transform* child : kinds->children()) {
        bool match = child->gameObject().name() == icName;
        child->gameObject().SetActive(match);
        found = found || match;
    }
    if (found)
        if (auto* pop = gameObject().GetComponent<AudioSource>()) pop->Play();
}

void Icon::MakeText(const std::string& txt) {
    if (text) text->text.clear();
    Loadicon("Canvas");
    StartRoutine(Typing(txt));
}

Routine Icon::Pop() {
    co_await Wait(kPopStep);
    for (int step = 1; step <= 10; ++step) {
        co_await Wait(kPopStep);
        // Five steps up, five back down: a quarter swell that settles within 0.1 s.
        float sign = step <= 5 ? 1.0f : -1.0f;
        Vec3 s = transform().localScale();
        transform().SetLocalScale({s.x + sign * 0.05f, s.y + sign * 0.05f, s.z + sign * 0.001f});
    }
    transform().SetLocalScale(Vec3::One());
}

Routine Icon::Typing(std::string txt) {
    co_await Wait(kTypeDelay);
    // One step per character, not per byte: localised lines are UTF-8, and a half-typed
    // multi-byte character would show as garbage for a frame.
    for (size_t i = 0; i < txt.size();) {
        size_t n = 1;
        while (i + n < txt.size() && (static_cast<unsigned char>(txt[i + n]) & 0xC0) == 0x80) ++n;
        co_await Wait(kTypeStep);
        if (text) text->text.append(txt, i, n);
        i += n;
    }
}

}  // namespace pelmora
