/*
 * Watches a running fighter until he passes the target, then clears `call` so that Update starts
 * the strike only once. Update does nothing while `ami` or `taget` is empty.
 */
#include "stage/CrowdFighter.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void CrowdFighter::Fields(FieldVisitor& v) {
    v.Field("taget", taget);
    v.Field("ami", ami);
    v.Field("call", call);
    v.Field("isBlack", isBlack);
    v.Field("check", check);
}

void CrowdFighter::Messages(MessageTable& t) {
    t.On("OnDie", [this] { StartRoutine(OnDie()); });
}

void CrowdFighter::Start() {
    if (auto* p = Body()) ami = p->amin;
}

void CrowdFighter::Update() {
    if (!call || !ami || !taget) return;
    float r = random().Range(-reach_, reach_);
    float x = ami->transform().position().x, goal = taget->position().x + r;
    // With reach_ 1 and the target at x 10, the goal falls between 9 and 11. A black fighter
    // strikes once his x is above it, the others once theirs is below.
    if (isBlack ? x <= goal : x >= goal) return;
    call = false;
    check = random().RangeInclusive(0, 1);
    StartRoutine(Acttack());
}

Routine CrowdFighter::OnDie() {
    co_await Wait(0.3f);
    PlayBlow();
    if (auto* p = Body()) {
        p->Ondie();
        Fling(p, 5, 2, 6);
    }
    engine().Destroy(&gameObject(), goneAfterOnDie_);
}

Playerlv3* CrowdFighter::Body() {
    return gameObject().GetComponent<Playerlv3>();
}

void CrowdFighter::PlayBlow() {
    if (auto* sound = gameObject().GetComponentInChildren<AudioSource>()) sound->Play();
}

void CrowdFighter::Fling(Playerlv3* p, float maxX, float minY, float maxY) const {
    // Both numbers are drawn even without a character, so the random sequence does not depend on
    // `p`.
    float x = random().Range(-maxX, maxX);
    float y = random().Range(minY, maxY);
    if (p) p->OnDieFocore3D(x, y, 0);
}

}  // namespace pelmora
