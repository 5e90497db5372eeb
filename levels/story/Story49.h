// Story49: level 49, the swordsman upstairs.
//
// The two-storey set: a man walks along the upper floor towards his door, another along the
// lower floor towards the bathroom. Behind the upper door a swordsman stands frozen in his
// swing. In the play phase both doors open, the swordsman swings on and cuts the man
// upstairs down (the script kills him) and hacks on, so the planks of the frame under the
// upper floor drop one by one while the man downstairs sits on the toilet.
#pragma once

#include "levels/story/TwoStoreyLevel.h"

namespace pelmora {

class Story49 : public TwoStoreyLevel {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story49> instance;

    // playerUp is cut down by the swordsman (dies); playerDown goes to the toilet.
    Ref<Transform> tagetWC;     ///< the toilet seat
    Ref<Playerlv3> enamy1;      ///< the swordsman
    Ref<GameObject> sword;      ///< his sword, in his right hand from the first frame
    Ref<GameObject> paticcall;  ///< hit effect template
    Ref<GameObject> suong;      ///< a frame whose children 0, 1, 2 fall when given bodies

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// The opening: the swordsman freezes in his swing and the men set off.
    Routine DelayStart() override;
    /// The play phase; each run plays the phase `check` names.
    Routine DelayPlay() override;

  protected:
    bool HasCast() const override;

  private:
    /// The swordsman's blow on the man upstairs: the sound and a copy of the hit effect.
    void Blow();
    /// Child `index` of the frame drops: it gets a 2D rigid body.
    void Drop(int index);
};

}  // namespace pelmora
