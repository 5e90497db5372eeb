/*
 * Ends a duel on a kick: OnCheckKick kills the shooter, starts the play phase and one second later
 * runs AnimationDelay, which lines the model up with its root and gives the beam a body.
 */
#include "stage/AnimationCheck.h"

#include "stage/Balance.h"
#include "stage/LevelKit.h"
#include "stage/PlayerShoot.h"

namespace pelmora {

void AnimationCheck::Messages(MessageTable& t) {
    t.On("OnCheckKick", [this] { OnCheckKick(); });
    t.On("AnimationDelay", [this] { AnimationDelay(); });
}

void AnimationCheck::OnCheckKick() {
    if (PlayerShoot* shooter = PlayerShoot::instance.get()) shooter->OnDie();
    if (auto* duel = FindLink<DuelPlayLink>(engine())) duel->SetPlay();
    Invoke("AnimationDelay", 1, [this] { AnimationDelay(); });
}

void AnimationCheck::AnimationDelay() {
    kit::Yaw(transform(), 90);
    Transform* root = transform().root();
    if (root && root != &transform()) {
        Vec3 own = transform().position();
        root->SetPosition({own.x, root->position().y, own.z});
        // Moving the root carries this child along, so the child is put back afterwards: root x 0
        // and model x 2 become 2 and 4, then 2 and 2.
        Vec3 r = root->position();
        transform().SetPosition({r.x, transform().position().y, r.z});
    }
    if (Balance* beam = Balance::instance.get())
        if (!beam->gameObject().GetComponent<Rigidbody2D>())
            beam->gameObject().AddComponent<Rigidbody2D>();
}

}  // namespace pelmora
