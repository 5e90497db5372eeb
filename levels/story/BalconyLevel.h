// BalconyLevel: what the balcony levels (18 and 19) share: a girl on a balcony, the suitors
// who come one by one to win her and die in the attempt, and the stop mark under the balcony.
//
// The phase counter `check` chains a level's steps: per-frame rules test the suitors'
// positions against the stop mark and start DelayStart, whose run plays the block of the
// value it finds. Managerlv calls Play(), which starts DelayPlay. The steps the levels take
// alike are in BalconySuitors.h.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class BalconyLevel : public Component {
  public:
    Ref<Playerlv3> girl;              ///< the girl on the balcony
    std::vector<Ref<Playerlv3>> boy;  ///< the suitors, in the order they come
    Ref<Transform> tagetStop;         ///< the stop mark under the balcony
    Ref<GameObject> sound;            ///< opening music
    int check = 0;                    ///< phase counter

    void Fields(FieldVisitor& v) override;

    /// Starts the play phase.
    void Play();
    /// The opening, one block per phase.
    virtual Routine DelayStart() = 0;
    /// The play phase.
    virtual Routine DelayPlay() = 0;

  protected:
    /// Suitor i, nullptr when there is none.
    Playerlv3* Suitor(int i) const;
    /// x of the stop mark (0 without one).
    float StopX() const;
};

}  // namespace pelmora
