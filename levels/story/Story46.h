// Story46: level 46, two armies brawl with bats.
//
// The design of level 43 with bats: the first pair (black0, blue0) carry bats, run at each
// other, square up, close in to bat's reach and kill each other; both armies pour in soldier by
// soldier, each a QuanDanhNhauCamGay with its own copy of the bat batQuan, striking and falling
// by his own hand. When the field is clear black (bat in hand) and blue run in and square up.
// Play: blue charges and leaps, black kicks and blue falls; black walks off. The phase counter
// `check` starts at -3; DelayStart plays the phase it finds (-3, -2, -1, 2).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story46 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story46> instance;

    Ref<Playerlv3> black0, blue0;           ///< the first pair; they kill each other
    Ref<Playerlv3> black, blue;             ///< the two choosable fighters
    Ref<GameObject> blackPost, bluePost;    ///< the armies: each child is a soldier
    std::vector<Ref<Playerlv3>> blackList;  ///< black soldiers in order (filled at run time)
    std::vector<Ref<Playerlv3>> blueList;   ///< blue soldiers in order (filled at run time)
    std::string mtBlue;                     ///< blue-team body material
    Ref<Transform> tagetActtack;            ///< where the armies clash
    Ref<GameObject> bat, batblue;           ///< the first pair's bats
    Ref<GameObject> batQuan;                ///< the bat black holds; each soldier gets a copy
    Ref<GameObject> dan, dan1;              ///< kept for the scene; unused in this level
    int check = -3;                         ///< phase counter

    /// Seconds between two soldiers joining the fight.
    static constexpr float kSoldierGap = 0.3f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds.
    Routine DelayStart();
    /// The play phase: blue's charge, black's kick.
    Routine DelayPlay();
    /// Sends the soldiers of `list` into the fight one by one, each with a bat.
    Routine MakeQuan(std::vector<Ref<Playerlv3>> list, bool isBlack);
    /// Army formation: `post` shown, each child hidden, off the 2D world and appended to `list`.
    void Formation(GameObject* post, std::vector<Ref<Playerlv3>>& list);
};

}  // namespace pelmora
