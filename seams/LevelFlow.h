// LevelFlow: what the characters, props and the economy ask of the level scene's flow.
//
// The level UI (Uimanager) and the level manager (Managerlv) live above the stage in the
// folder layers, yet every character, actor and prop needs a few of their values: the level
// number and variant, the per-scene number the characters read, and the one record of the
// first candidate death. They publish themselves here when their object is created; a slot
// reads as empty once its owner has been destroyed, and the callers then skip the step.
//
//   if (LevelUiLink* ui = LevelUi().get()) ui->CompleteOpening();
//   RecordDeath(gameObject(), /*candidate=*/true);
#pragma once

#include "platform/engine.h"

namespace pelmora {

/// A class-wide slot for a link implemented by a component: empty once the owner is gone.
template <class T>
class LinkSlot {
  public:
    /// Publishes `link`, implemented by `owner` (normally the same object).
    void Publish(Component& owner, T& link) {
        owner_ = &owner;
        link_ = &link;
    }
    /// Empties the slot when `owner` holds it.
    void Withdraw(const Component& owner) {
        if (owner_.get() == &owner) owner_.Reset();
    }
    /// The link, nullptr when none is published or its owner was destroyed.
    T* get() const { return owner_ ? link_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    /// The component that published the link, nullptr when none.
    Component* owner() const { return owner_.get(); }

  private:
    Ref<Component> owner_;
    T* link_ = nullptr;
};

/// The level UI of the loaded level scene.
class LevelUiLink {
  public:
    virtual ~LevelUiLink() = default;
    /// The first candidate that died (Uimanager.dieObject); empty while nobody has.
    virtual Ref<GameObject>& DieObject() = 0;
    /// The per-scene number characters and the camera rig read (Uimanager.checkValueLevel).
    virtual int CheckValueLevel() const = 0;
    /// Opens (true) or closes marker taps (Uimanager.isChoose).
    virtual void SetChoose(bool open) = 0;
    /// The opening is over: the choice phase begins (Uimanager.OnOnCompleteStartStory).
    virtual void CompleteOpening() = 0;
};

/// The level manager of the loaded level scene.
class LevelManagerLink {
  public:
    virtual ~LevelManagerLink() = default;
    /// The level number parsed from the scene name (Managerlv.ValueLevel).
    virtual int LevelNumber() const = 0;
    /// The script variant drawn for this scene (Managerlv.scriptsts).
    virtual int Variant() const = 0;
};

/// The main menu: pays keys with its added-keys effect.
class MenuKeysLink {
  public:
    virtual ~MenuKeysLink() = default;
    /// Adds `keys` to the balance with the menu's flying-keys effect.
    virtual void AddKeysWithEffect(int keys) = 0;
};

/// The level UI's slot (set by Uimanager when it is created).
LinkSlot<LevelUiLink>& LevelUi();
/// The level manager's slot (set by Managerlv when it is created).
LinkSlot<LevelManagerLink>& LevelManager();

/// The scene's level number, 0 without a level manager.
int CurrentLevelNumber();
/// The scene's drawn variant, 0 without a level manager.
int CurrentVariant();

/// The one way a death is recorded: writes `who` as the level's first death when a level UI
/// exists, nothing is recorded yet and `candidate` holds (only characters with a choice marker
/// count). Returns true when it wrote.
bool RecordDeath(GameObject& who, bool candidate = true);

}  // namespace pelmora
