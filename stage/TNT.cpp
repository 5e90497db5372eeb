/*
 * Runs a bomb from its trigger to the end of its smoke. A collision or the message "No" starts the
 * Detonate routine, which hides the bomb, waits out the fuse, opens the circle collider as the
 * blast area and closes it again. The kill itself happens in OnTriggerEnter2D, which shares no
 * flag with the routine: the circle's enabled state is the signal between them.
 */
#include "stage/TNT.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "stage/LevelKit.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void TNT::Fields(FieldVisitor& v) {
    v.Field("Boom", Boom);
    v.Field("BoomPr", BoomPr, kOptional);
    v.Field("dt", dt);
}

void TNT::Messages(MessageTable& t) {
    t.On("No", [this] { No(); });
    t.On("No2", [this] { No2(); });
}

void TNT::Start() {
    dt = 0.2f;
}

void TNT::No() {
    StartRoutine(Detonate());
}

void TNT::OnCollisionEnter2D(const Collision2D&) {
    No();
}

Routine TNT::Detonate() {
    // Yields the link of the given story level or null, so it serves both as a level test and as
    // access to the link. It searches again on each call, so no link pointer is kept across a
    // wait.
    auto story = [this](int level) {
        return kit::FindLinkWhere<BombStoryLink>(
            engine(), [level](BombStoryLink& l) { return l.BombLevel() == level; });
    };
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (story(2) && sprite) sprite->SetEnabled(false);
    if (auto* body = gameObject().GetComponent<BoxCollider2D>()) body->SetEnabled(false);
    if (!story(4) && Boom)
        BoomPr = engine().Instantiate(*Boom, transform().position(), transform().rotation());

    // Level 7 has no fuse: its blast opens at 0 s and closes at 0.2 s, elsewhere it runs from 0.2
    // s to 0.4 s.
    if (!story(7)) co_await Wait(kFuse);

    if (BombStoryLink* level2 = story(2)) level2->EffctTNT();
    kit::StrongShake();
    auto* blast = gameObject().GetComponent<CircleCollider2D>();
    if (blast) {
        blast->SetEnabled(true);
        WakeBodiesIn(*blast);
    }

    co_await Wait(kBlast);
    if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
    if (auto* s = gameObject().GetComponent<SpriteRenderer>()) s->SetEnabled(false);
    if (auto* c = gameObject().GetComponent<CircleCollider2D>()) c->SetEnabled(false);

    co_await Wait(kSmoke);
    if (BoomPr) BoomPr->SetActive(false);
}

// Bodies resting inside the blast area sleep, and a sleeping body starts no contact with a
// trigger that opens over it: wake them so the blast finds them on the next step.
void TNT::WakeBodiesIn(CircleCollider2D& blast) {
    Physics2DWorld* world = Physics2D(engine());
    if (!world) return;
    Vec3 scale = transform().lossyScale();
    // The larger axis scale sets the world radius, and fabs keeps a mirrored object positive:
    // radius 0.5 at scale (-2, 1) gives 1.
    float radius = blast.radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    Vec2 center = transform().TransformPoint(Vec3(blast.offset())).xy();
    for (Collider2D* c : world->OverlapCircleAll(center, radius))
        if (Rigidbody2D* body = c->attachedRigidbody()) body->WakeUp();
}

void TNT::OnTriggerEnter2D(Collider2D& other) {
    auto* blast = gameObject().GetComponent<CircleCollider2D>();
    if (!blast || !blast->enabled() || !other.gameObject().CompareTag("Player")) return;
    auto* player = other.gameObject().GetComponent<Playerlv3>();
    if (!player) return;
    player->Ondie();
    player->OnDieFocore2D(0, 0);
}

}  // namespace pelmora
