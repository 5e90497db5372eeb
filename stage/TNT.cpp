#include "stage/TNT.h"

#include "platform/render.h"
#include "stage/ActorKit.h"
#include "stage/Playerlv3.h"

namespace pelmora {

void TNT::Fields(FieldVisitor& v) {
    v.Field("Boom", Boom);
    v.Field("BoomPr", BoomPr);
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
    auto story = [this](int level) {
        return kit::FindLinkWhere<BombStoryLink>(
            engine(), [level](BombStoryLink& l) { return l.BombLevel() == level; });
    };
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (story(2) && sprite) sprite->SetEnabled(false);
    if (auto* body = gameObject().GetComponent<BoxCollider2D>()) body->SetEnabled(false);
    if (!story(4) && Boom)
        BoomPr = engine().Instantiate(*Boom, transform().position(), transform().rotation());

    if (!story(7)) co_await Wait(kFuse);

    if (BombStoryLink* level2 = story(2)) level2->EffctTNT();
    kit::StrongShake();
    auto* blast = gameObject().GetComponent<CircleCollider2D>();
    if (blast) blast->SetEnabled(true);

    co_await Wait(kBlast);
    if (auto* audio = gameObject().GetComponent<AudioSource>()) audio->Play();
    if (auto* s = gameObject().GetComponent<SpriteRenderer>()) s->SetEnabled(false);
    if (auto* c = gameObject().GetComponent<CircleCollider2D>()) c->SetEnabled(false);

    co_await Wait(kSmoke);
    if (BoomPr) BoomPr->SetActive(false);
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
