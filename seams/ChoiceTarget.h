// ChoiceTarget: the character side of the choice-marker back-link.
//
// A character component that can be picked (the character controller, the gunfight enemy)
// implements this interface beside Component. A choice marker finds it on its target with
// GetComponent<ChoiceTarget>() and writes itself into ChoseUi(); a character whose ChoseUi()
// is set is a candidate, and only a candidate's death is recorded by the level UI.
#pragma once

#include "platform/handle.h"

namespace pelmora {

class GameObject;
class Transform;

class ChoiceTarget {
  public:
    virtual ~ChoiceTarget() = default;
    /// The marker object that floats over this character (empty: not a candidate).
    virtual Ref<GameObject>& ChoseUi() = 0;
    /// The animated body the marker follows; nullptr makes the marker follow the target's
    /// child 0 instead.
    virtual Transform* AnimatedBody() { return nullptr; }
};

}  // namespace pelmora
