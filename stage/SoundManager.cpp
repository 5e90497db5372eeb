/*
 * Holds the scene's sounds in two forms: single named slots, reached through one name table, and
 * lists whose counters pick the next source. Start fills the lists from their containers, so a
 * rotation request made earlier finds only what was already listed. The On... rotation methods
 * differ only in the list and counter they hand to PlayRotation. OnHooray and Smooth are routines
 * that span many frames, so they check their sources again after waiting.
 */
#include "stage/SoundManager.h"

#include "platform/audio.h"

namespace pelmora {

Ref<SoundManager> SoundManager::instance;

// The table holds member pointers, not sources, so one static copy serves any instance and sees a
// slot's current content.
const std::vector<SoundManager::NamedSlot>& SoundManager::NamedSlots() {
    static const std::vector<NamedSlot> slots = {
        {"die", &SoundManager::die},
        {"die2", &SoundManager::die2},
        {"shoot", &SoundManager::shoot},
        {"hit", &SoundManager::hit},
        {"hitFight", &SoundManager::hitFight},
        {"whell", &SoundManager::whell},
        {"balloon", &SoundManager::balloon},
        {"win", &SoundManager::win},
        {"lost", &SoundManager::lost},
        {"fart", &SoundManager::fart},
        {"laugh", &SoundManager::laugh},
        {"elevator", &SoundManager::elevator},
        {"fartShort", &SoundManager::fartShort},
        {"sadLoveStory", &SoundManager::sadLoveStory},
        {"sadLove", &SoundManager::sadLove},
        {"metaHit", &SoundManager::metaHit},
        {"bikeCrash", &SoundManager::bikeCrash},
        {"CarCrash", &SoundManager::CarCrash},
        {"sword", &SoundManager::sword},
        {"play", &SoundManager::play},
        {"woodHit", &SoundManager::woodHit},
        {"UIClick", &SoundManager::UIClick},
        {"UIClick1", &SoundManager::UIClick1},
        {"zombie", &SoundManager::zombie},
        {"train", &SoundManager::train},
        {"tankShoot", &SoundManager::tankShoot},
        {"key", &SoundManager::key},
    };
    return slots;
}

void SoundManager::Fields(FieldVisitor& v) {
    // The table's names double as field names, so renaming an entry changes both the serialized
    // field and the name PlayNamed accepts.
    for (const NamedSlot& s : NamedSlots()) v.Field(s.name, this->*s.slot);
    v.Field("audi", audi);
    v.Field("hitRock", hitRock, kOptional);
    v.Field("hitDomino", hitDomino, kOptional);
    v.Field("hitSoccor", hitSoccor, kOptional);
    v.Field("carList", carList, kOptional);
    v.Field("comboList", comboList, kOptional);
    v.Field("hooray", hooray, kOptional);
    v.Field("PostRock", PostRock);
    v.Field("PostDomino", PostDomino);
    v.Field("PostSoccor", PostSoccor);
    v.Field("PostCar", PostCar);
    v.Field("combo", combo);
    v.Field("hoorayP", hoorayP);
    v.Field("nhacHaiVuiVe", nhacHaiVuiVe);
    v.Field("comb", comb);
    v.Field("cr", cr);
    v.Field("roc", roc);
    v.Field("domino", domino);
    v.Field("soccor", soccor);
}

void SoundManager::Awake() {
    instance = this;
}

void SoundManager::OnDestroy() {
    // Leaves the slot alone if a newer director has taken it.
    if (instance.get() == this) instance.Reset();
}

// Appends without clearing, so entries already in the list stay in front. Children without an
// audio source are skipped, and a null container adds nothing.
void SoundManager::FillFrom(const Ref<Transform>& container, std::vector<Ref<AudioSource>>& list) {
    if (!container) return;
    for (Transform* child : container->children())
        if (auto* source = child->gameObject().GetComponent<AudioSource>())
            list.emplace_back(source);
}

void SoundManager::Start() {
    FillFrom(hoorayP, hooray);
    FillFrom(combo, comboList);
    FillFrom(PostRock, hitRock);
    FillFrom(PostDomino, hitDomino);
    FillFrom(PostCar, carList);
    FillFrom(PostSoccor, hitSoccor);
}

void SoundManager::PlayRotation(const std::vector<Ref<AudioSource>>& list, int& counter) {
    int n = int(list.size());
    // The counter is a serialized field and may start outside the list, so its range is tested
    // before indexing. An empty entry is silent but still uses up its turn.
    if (counter >= 0 && counter < n && list[counter]) list[counter]->Play();
    // With 3 entries the counter runs 0, 1, 2, 0.
    counter = counter + 1 == n ? 0 : counter + 1;
}

void SoundManager::OnPlayDie() {
    if (die) die->Play();
}

void SoundManager::OnHitRock() {
    PlayRotation(hitRock, roc);
}
void SoundManager::OnHitDomino() {
    PlayRotation(hitDomino, domino);
}
void SoundManager::OnCar() {
    PlayRotation(carList, cr);
}
void SoundManager::OnCombo() {
    PlayRotation(comboList, comb);
}
void SoundManager::OnHitSoccor(float) {
    PlayRotation(hitSoccor, soccor);
}

Routine SoundManager::OnHooray() {
    // Index by position, not by iterator: the list may be refilled while the cheer runs.
    for (size_t i = 0; i < hooray.size(); ++i) {
        co_await Wait(1.0);
        // The size and the entry are tested again because either may have changed during the wait.
        if (i < hooray.size() && hooray[i]) hooray[i]->Play();
    }
}

void SoundManager::OnOffHooray() {
    for (auto& source : hooray)
        if (source) source->Stop();
}

Routine SoundManager::Smooth(Ref<AudioSource> source, bool isStop) {
    float step = isStop ? -0.1f : 0.1f;
    co_await Wait(0.1);
    // The first wait came before the loop, so step 0 skips its own; the ten steps fall at 0.1 s,
    // 0.2 s and so on up to 1.0 s.
    for (int i = 0; i < 10; ++i) {
        if (i > 0) co_await Wait(0.1);
        // The source may be gone after a wait; the routine then ends without the final reset.
        if (!source) co_return;
        source->SetVolume(source->volume() + step);
    }
    // Restores full volume so the next Play on this source does not start at the faded level.
    source->SetVolume(1);
    source->Stop();
}

AudioSource* SoundManager::Named(std::string_view name) const {
    for (const NamedSlot& s : NamedSlots())
        if (name == s.name) return (this->*s.slot).get();
    return nullptr;
}

void SoundManager::PlayNamed(std::string_view name) {
    if (AudioSource* source = Named(name)) {
        source->Play();
        return;
    }
    // Named returns null both for an unknown name and for an empty slot, so the table is searched
    // again to log only the first case.
    bool known = false;
    for (const NamedSlot& s : NamedSlots()) known = known || name == s.name;
    if (!known) log().Error("SoundManager: no sound effect named '" + std::string(name) + "'");
}

}  // namespace pelmora
