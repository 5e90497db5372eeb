/*
 * Plays out the snatching of a gun through animation events. OnTakeGun swaps which gun object is
 * active, and OnActtack kills the enemy and starts a timed chain: DowndTheObect after 0.3 s, then
 * OnFall 0.3 s later, which leaves the root and its gun with physics bodies. The steps are also
 * registered as messages, so the chain can be entered at a later one.
 */
#include "stage/AnimatorCheck.h"

#include "stage/Enamy.h"
#include "stage/GetGun.h"
#include "stage/LevelKit.h"
#include "stage/PlayerNogun.h"

namespace pelmora {

void AnimatorCheck::Messages(MessageTable& t) {
    t.On("OnTakeGun", [this] { OnTakeGun(); });
    t.On("OnActtack", [this] { OnActtack(); });
    t.On("DowndTheObect", [this] { DowndTheObect(); });
    t.On("OnFall", [this] { OnFall(); });
}

void AnimatorCheck::OnTakeGun() {
    if (PlayerNogun* p = PlayerNogun::instance.get())
        if (p->gunActtack) p->gunActtack->SetActive(true);
    if (GetGun* g = GetGun::instance.get())
        if (g->gun) g->gun->SetActive(false);
}

void AnimatorCheck::OnActtack() {
    if (Enamy* enemy = Enamy::instance.get()) {
        enemy->OnDie();
        kit::Fire(enemy->amin.get(), "die");
        if (auto* body = enemy->gameObject().GetComponent<Rigidbody2D>()) body->SetVelocity({3, 3});
    }
    Invoke("DowndTheObect", 0.3f, [this] { DowndTheObect(); });
}

void AnimatorCheck::DowndTheObect() {
    transform().Translate({0, -0.25f, 0});
    kit::Yaw(transform(), 90);
    Invoke("OnFall", 0.3f, [this] { OnFall(); });
}

void AnimatorCheck::OnFall() {
    Transform* root = transform().root();
    // Without a separate root there is no pose to hand over, and no body is added either.
    if (!root || root == &transform()) return;
    Vec3 own = transform().position();
    root->SetPosition({own.x, root->position().y, own.z});
    Vec3 r = root->position();
    transform().SetPosition({r.x, transform().position().y, r.z});
    // The checks for an existing body let OnFall run twice without adding a second one.
    if (!root->gameObject().GetComponent<Rigidbody2D>())
        root->gameObject().AddComponent<Rigidbody2D>();
    if (auto* p = root->gameObject().GetComponent<PlayerNogun>())
        if (p->gun && !p->gun->GetComponent<Rigidbody2D>()) p->gun->AddComponent<Rigidbody2D>();
}

}  // namespace pelmora
