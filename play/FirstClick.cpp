/*
 * Sways an object beside a reference point until a press is recorded, then hides it and stops its
 * own updates. Awake and SetFirstClick meet in one stored flag: the first reads it, the second
 * writes it. With an empty namAction nothing is stored or read, so the press counts only for this
 * component.
 */
#include "play/FirstClick.h"

#include "platform/prefs.h"
#include "platform/ui.h"

namespace pelmora {

void FirstClick::Fields(FieldVisitor& v) {
    v.Field("namAction", namAction);
    v.Field("speed", speed);
    v.Field("btn", btn);
    v.Field("ob", ob);
    v.Field("pcheck", pcheck);
    v.Field("isMoveRight", isMoveRight);
}

void FirstClick::Messages(MessageTable& t) {
    t.On("SetFirstClick", [this] { SetFirstClick(); });
}

void FirstClick::Awake() {
    if (!namAction.empty() && engine().prefs().GetInt(namAction) == 1) {
        if (ob) ob->SetActive(false);
        SetEnabled(false);
    }
    if (btn)
        if (auto* button = btn->GetComponent<Button>()) {
            // The listener tests its own Ref before calling, so it does not rely on a raw pointer
            // to this component.
            Ref<FirstClick> self(this);
            button->onClick.AddListener([self] {
                if (self) self->SetFirstClick();
            });
        }
}

void FirstClick::Update() {
    if (!ob || !pcheck) return;
    Transform& t = ob->transform();
    Vec3 p = t.position();
    float edge = pcheck->position().x;
    p.y = pcheck->position().y;
    if (isMoveRight) {
        p.x += speed * time().deltaTime;
        // With the edge at x = 2 the hint turns at 2 and at 1.5, give or take one frame's step.
        if (p.x >= edge) isMoveRight = false;
    } else {
        p.x -= speed * time().deltaTime;
        if (p.x <= edge - kSwayWidth) isMoveRight = true;
    }
    t.SetPosition(p);
}

void FirstClick::SetFirstClick() {
    if (!namAction.empty()) {
        engine().prefs().SetInt(namAction, 1);
        engine().prefs().Flush();
    }
    if (ob) ob->SetActive(false);
    SetEnabled(false);
}

}  // namespace pelmora
