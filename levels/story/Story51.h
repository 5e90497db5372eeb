// Story51: level 51, zombies.
//
// The two-storey set: a man walks along the upper floor, another along the lower one, and a
// third sits on the toilet downstairs. Zombies shuffle to and fro at the far end of the upper
// floor. In the play phase both doors open, the zombies charge the man upstairs and the
// first to reach him kills him; downstairs the man laughs, takes fright and walks away.
#pragma once

#include <string>
#include <vector>

#include "levels/story/TwoStoreyLevel.h"

namespace pelmora {

class Story51 : public TwoStoreyLevel {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story51> instance;

    // playerUp is the zombies' victim; playerDown watches and walks away.
    Ref<Playerlv3> playerWC;         ///< on the toilet downstairs
    std::vector<Ref<Playerlv3>> zb;  ///< the zombies (filled in the scene)
    std::string mtZombie;            ///< the zombies' body material
    Ref<GameObject> patical;         ///< the effect shown when the man upstairs is bitten
    Ref<Transform> righT;            ///< right patrol bound
    Ref<Transform> lefT;             ///< left patrol bound
    bool isacct = true;              ///< no zombie has reached the man upstairs yet

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;

    /// A zombie has reached its victim; only the first call kills him.
    void OnZomBieActtack();
    /// The opening: the zombies start their patrol and the men set off.
    Routine DelayStart() override;
    /// The play phase.
    Routine DelayPlay() override;

  protected:
    bool HasCast() const override;
};

}  // namespace pelmora
