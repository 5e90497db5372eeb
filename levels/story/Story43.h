// Story43: level 43, two armies brawl bare-handed.
//
// Opening: a first pair (black0 from the left, blue0 from the right) run at each other, square
// up, leap and kill each other; then both armies pour in soldier by soldier (each a
// QuanDanhNhau that strikes and falls by its own hand) while the crowd cheers. When the field
// is clear, black runs in from the left and blue and blue1 from the right until they square up.
// Play: black leaps at blue and fells him; blue1 leaps at black and fells him; blue1 shouts
// and runs off as the reserve parades across the field. The phase counter `check` starts at -3
// and chains the steps: DelayStart plays the phase it finds (-3, -2, -1, 2).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story43 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story43> instance;

    Ref<Playerlv3> black0, blue0;            ///< the first pair; they kill each other
    Ref<Playerlv3> black, blue, blue1;       ///< the three choosable fighters
    Ref<GameObject> blackPost, bluePost;     ///< the armies: each child is a soldier
    Ref<GameObject> blackPost1;              ///< the reserve that parades at the end
    std::vector<Ref<Playerlv3>> blackList;   ///< black soldiers in order (filled at run time)
    std::vector<Ref<Playerlv3>> blackList1;  ///< the parade (filled at run time)
    std::vector<Ref<Playerlv3>> blueList;    ///< blue soldiers in order (filled at run time)
    std::string mtBlue;                      ///< blue-team body material
    Ref<Transform> tagetActtack;             ///< where the armies clash
    Ref<Transform> postTaget;                ///< the parade loops back past this point
    Ref<Transform> postBack;                 ///< ... to this one
    Ref<GameObject> dan, dan1;               ///< kept for the scene; unused in this level
    int check = -3;                          ///< phase counter

    /// Seconds between two soldiers joining the fight or the parade.
    static constexpr float kSoldierGap = 0.3f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase: the two blows, then the parade.
    Routine DelayPlay();
    /// Sends the soldiers of `list` into the fight one by one.
    Routine MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack);
    /// Sends the soldiers of `list` parading across the field one by one.
    Routine MakeQuanCuoi(std::vector<Ref<Playerlv3>> list);
    /// Army formation: `post` shown, each child hidden, off the 2D world and appended to `list`.
    void Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list);
};

}  // namespace pelmora
