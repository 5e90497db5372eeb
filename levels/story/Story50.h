// Story50: level 50, fire upstairs.
//
// The two-storey set: a man walks along the upper floor, another along the lower one, each
// towards his door. In the play phase both doors open; the man downstairs collapses at once
// (his death is registered 1.1 s later), while upstairs a fire catches the other man, who
// runs to and fro crying for help and burns 3.5 s after the first death. The script kills
// both.
#pragma once

#include "levels/story/TwoStoreyLevel.h"

namespace pelmora {

class Story50 : public TwoStoreyLevel {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story50> instance;

    // playerUp catches fire and burns second; playerDown collapses, the first death.
    Ref<GameObject> lua;  ///< the fire, kept on the man upstairs while it burns

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// The opening: the men set off.
    Routine DelayStart() override;
    /// The play phase.
    Routine DelayPlay() override;

  protected:
    bool HasCast() const override;
};

}  // namespace pelmora
