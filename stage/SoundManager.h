// SoundManager: the scene's named sound effects and the families played in rotation.
//
// Each effect is an AudioSource on an object of the scene (the sound director template holds
// one child per effect). Families of like sounds (rock hits, domino clicks, cars, combo chimes,
// cheers) are the sources under a container object each; on its first frame the director lists
// them, and every request plays the next one of its list so rapid repeats vary. Smooth fades a
// source out over a second and stops it. Muting is the audio system's global pause, not here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "seams/ShellLinks.h"

namespace pelmora {

class SoundManager : public Component, public SoundLink {
  public:
    /// The scene's sound director, set when it is created.
    static Ref<SoundManager> instance;

    // Named effects.
    Ref<AudioSource> die, die2, shoot, hit, hitFight, whell, balloon, win, lost, fart, laugh,
        elevator, fartShort, sadLoveStory, sadLove, metaHit, bikeCrash, CarCrash, sword, play,
        woodHit, UIClick, UIClick1, zombie, train, tankShoot, key;
    std::string audi;  ///< a clip name no operation plays

    // Rotation lists, filled from the containers below on the first frame.
    std::vector<Ref<AudioSource>> hitRock, hitDomino, hitSoccor, carList, comboList, hooray;
    Ref<Transform> PostRock, PostDomino, PostSoccor, PostCar, combo, hoorayP;

    Ref<AudioSource> nhacHaiVuiVe;  ///< the cheerful music track

    // Rotation counters.
    int comb = 0, cr = 0, roc = 0, domino = 0, soccor = 0;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Plays `die`.
    void OnPlayDie();
    /// Plays the next rock hit.
    void OnHitRock();
    /// Plays the next domino click.
    void OnHitDomino();
    /// Plays the next car sound.
    void OnCar();
    /// Plays the next combo chime.
    void OnCombo() override;
    /// Plays the next ball kick; `sp2` is ignored.
    void OnHitSoccor(float sp2);
    /// Plays the cheers one after another, the k-th k seconds after the start.
    Routine OnHooray();
    /// Stops every cheer at once.
    void OnOffHooray();
    /// Fades `source` by 0.1 every 0.1 s, ten times (down with `isStop`, else up), then sets
    /// its volume back to 1 and stops it. Takes 1 s.
    Routine Smooth(Ref<AudioSource> source, bool isStop);

    /// The named effect source ("win", "UIClick"), nullptr when there is no such name or the
    /// slot is empty.
    AudioSource* Named(std::string_view name) const;
    /// Plays the named effect; unknown names are logged and play nothing.
    void PlayNamed(std::string_view name) override;

    /// Plays entry `counter` of `list` when it exists, then advances the counter, wrapping at
    /// the list's end. An empty list plays nothing and the counter keeps growing.
    static void PlayRotation(const std::vector<Ref<AudioSource>>& list, int& counter);

  private:
    struct NamedSlot {
        const char* name;
        Ref<AudioSource> SoundManager::*slot;
    };
    static const std::vector<NamedSlot>& NamedSlots();
    static void FillFrom(const Ref<Transform>& container, std::vector<Ref<AudioSource>>& list);
};

}  // namespace pelmora
