// Story43: level 43, two armies brawl bare-handed.
//
// The ArmyBrawl opening with bare-handed soldiers (each a QuanDanhNhau): the first pair leap
// once they are 6 apart, and blue1 backs blue at the end. Play: black leaps at blue and fells
// him; blue1 leaps at black and fells him; blue1 shouts and runs off as the reserve parades
// across the field.
#pragma once

#include <vector>

#include "levels/story/ArmyBrawl.h"

namespace pelmora {

class Story43 : public ArmyBrawl {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story43> instance;

    Ref<Playerlv3> blue1;                    ///< the third choosable fighter, blue's backer
    Ref<GameObject> blackPost1;              ///< the reserve that parades at the end
    std::vector<Ref<Playerlv3>> blackList1;  ///< the parade (filled at run time)
    Ref<Transform> postTaget;                ///< the parade loops back past this point
    Ref<Transform> postBack;                 ///< ... to this one

    Story43() : ArmyBrawl(6) {}

    void Fields(FieldVisitor& v) override;
    void Start() override;

    /// The play phase: the two blows, then the parade.
    Routine DelayPlay() override;
    /// Sends the soldiers of `list` parading across the field one by one.
    Routine MakeQuanCuoi(std::vector<Ref<Playerlv3>> list);

  protected:
    bool HasCast() const override;
    std::vector<Playerlv3*> Backers() const override { return {blue1.get()}; }
    CrowdFighter& Enlist(Playerlv3& soldier) override;
};

}  // namespace pelmora
