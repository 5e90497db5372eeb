/*
 * Sends a line of cloned walkers towards an edge they fall from. MakeWalker copies the template
 * and appends to `player`, whose order the routines rely on: index kNoPhone is the one without a
 * phone. DelayStart63 sets the first group walking while CheckPlayer waits to freeze them all
 * short of the edge; Play then wakes two of them and StoryEnd sends a second group. Throughout,
 * Update alone turns a step past the edge into a fall and a fall into a death.
 */
#include "levels/story/Story63.h"

#include <string>

#include "levels/LevelScript.h"
#include "platform/random.h"
#include "play/ChooseEnamy.h"
#include "play/EnamyChoseManager.h"
#include "stage/takePhone.h"

namespace pelmora {

Ref<Story63> Story63::instance;

namespace {

// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story63& s) {
    return s.Need(s.playerPhone, "playerPhone") && s.Need(s.iphone, "iphone") &&
           s.Need(s.poscam1, "poscam1") && s.Need(s.posfALL, "posfALL") &&
           s.Need(s.posDie, "posDie");
}

// Points choice marker `index` at `walker`; without that marker nothing changes.
void MarkWalker(size_t index, Playerlv3* walker) {
    EnamyChoseManager* reg = EnamyChoseManager::instance.get();
    if (!reg || index >= reg->lisUiChoose.size() || !reg->lisUiChoose[index] || !walker) return;
    if (auto* marker = reg->lisUiChoose[index]->GetComponent<ChooseEnamy>())
        marker->GetTaget(&walker->transform());
}

void StartWalking(Playerlv3* walker, WalkMod mode, float speed) {
    lv::SetSpeed(walker, speed);
    walker->OnWalkAnimation(int(mode));
}

}  // namespace

void Story63::Fields(FieldVisitor& v) {
    v.Field("playerPhone", playerPhone);
    v.Field("player", player, kOptional);
    v.Field("iphone", iphone);
    v.Field("poscam1", poscam1);
    v.Field("posfALL", posfALL);
    v.Field("posDie", posDie);
}

void Story63::Start() {
    instance = this;
    if (!HasCast(*this)) return;
    std::vector<Ref<Transform>> view{poscam1};
    lv::StartZoom(view, -2.5f, 0, 2);
    StartRoutine(DelayStart63());
}

// A walker passes through two stages: with the animator on and x past `posfALL` he is pushed over,
// and later, with it off and y below `posDie`, he dies. The test of `isfordie` is needed because
// CheckPlayer also switches animators off, and a disabled animator alone does not mean a fall.
void Story63::Update() {
    if (!HasCast(*this)) return;
    const float edge = posfALL->position().x;
    const float deadBelow = posDie->position().y;
    for (auto& walker : player) {
        if (!walker) continue;
        Animator* a = lv::Anim(walker);
        if (!a) continue;
        Vec3 at = walker->BodyPoint();
        if (a->enabled() && at.x > edge) {
            walker->FixPosition();
            walker->OnDieFocore3D(2, 0, 0);
        } else if (!a->enabled() && walker->isfordie && at.y < deadBelow) {
            lv::PlayEffect(&SoundManager::hit);
            walker->Ondie();
        }
    }
}

void Story63::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(DelayPlay());
}

Playerlv3* Story63::MakeWalker(bool withPhone) {
    Transform& from = playerPhone->transform();
    GameObject* copy =
        engine().Instantiate(playerPhone->gameObject(), from.position(), from.rotation());
    if (!copy) return nullptr;
    copy->SetName("walker" + std::to_string(player.size()));
    // Switched on explicitly, so the template itself may be active or not.
    copy->SetActive(true);
    auto* walker = copy->GetComponent<Playerlv3>();
    if (!walker) return nullptr;
    // The place in this list is the walker's identity for the routines, so the list has to be
    // empty before the opening for kNoPhone to match the loop index there.
    player.push_back(walker);
    walker->Turn(true);
    if (withPhone) {
        auto* hold = copy->AddComponent<takePhone>();
        // Each walker gets a phone copy of his own; the shared `iphone` serves only as the
        // template.
        hold->iphone = engine().Instantiate(*iphone);
        hold->iphone->SetActive(true);
        hold->playerPhone = walker;
    }
    return walker;
}

Routine Story63::DelayStart63() {
    lv::PlaySound(&SoundManager::sadLoveStory);
    playerPhone->Turn(true);
    for (int i = 0; i < kOpeningWalkers; ++i) MakeWalker(i != kNoPhone);
    co_await Wait(1);
    MarkWalker(0, player[kNoPhone].get());
    MarkWalker(1, player[kNoPhone + 1].get());
    // Started before anyone walks and left running beside the loop, which takes 2 s per walker, so
    // the stop depends on position and not on the loop being done.
    StartRoutine(CheckPlayer());
    for (int i = 0; i < kOpeningWalkers; ++i) {
        Playerlv3* walker = player[size_t(i)].get();
        if (i == kNoPhone) {
            // Moved along his own x: turned right, that steps him out of the others' line
            // (into the depth), so he walks beside them, not through them.
            walker->OnWalkAnimation(int(WalkMod::binhThuong));
            if (Animator* a = lv::Anim(walker))
                a->transform().Translate(a->transform().right() * -4);
        } else {
            StartWalking(walker, WalkMod::camDienthoai, 1.5f);
        }
        co_await Wait(2);
    }
}

Routine Story63::CheckPlayer() {
    // Stops 2 units early so that Update does not drop him first: with the edge at x 10 he is
    // frozen past 8, while the fall needs more than 10.
    auto nearEdge = [this] { return player[kNoPhone]->BodyPoint().x > posfALL->position().x - 2; };
    co_await WaitUntil(nearEdge);
    for (auto& walker : player) lv::EnableAnimator(walker, false);
    co_await Wait(2);
    if (SoundManager* sound = lv::Sound()) {
        Routine fade = sound->Smooth(sound->sadLoveStory, true);
        StartRoutine(std::move(fade));
    }
    lv::CompleteOpening();
}

Routine Story63::DelayPlay() {
    // Runs alongside, so the late walkers already come on while the scene below plays.
    StartRoutine(StoryEnd());
    co_await Wait(1);
    Playerlv3* stays = player[kNoPhone].get();
    lv::EnableAnimator(stays, true);
    // His animator is on again but set to idle, so he stands still short of the edge.
    stays->OnIdieAnimation(int(IdieMode::binhThuong));
    stays->CreateIcon();
    co_await Wait(0.5f);
    // The next walker resumes the phone walk he was frozen in, and Update takes over once he
    // passes the edge. The rest of the opening group is not woken here.
    lv::EnableAnimator(player[kNoPhone + 1], true);
    co_await Wait(3);
    stays->StartRoutine(stays->LopIcon(int(iConLoad::het), 20));
}

Routine Story63::StoryEnd() {
    // All the copies are made at once, but they set off one by one: the third starts 2 to 4 s
    // after the first, each at a random speed from 1 to 3.
    for (int i = 0; i < kLateWalkers; ++i) MakeWalker(true);
    for (size_t i = kOpeningWalkers; i < player.size(); ++i) {
        StartWalking(player[i].get(), WalkMod::camDienthoai, random().Range(1.0f, 3.0f));
        co_await Wait(random().Range(1.0f, 2.0f));
    }
}

}  // namespace pelmora
