// Story63: levels 54 and 63, walking into the void with a phone.
//
// A line of people walks right towards a ledge over nothing, eyes on their phones, and one
// after another they walk off it. The script makes the walkers itself from one template
// character: five carry a phone, copy 4 carries none. The choice is between copy 4 and copy 5,
// the phone walker behind him. In the play phase copy 4 stops at the edge and shouts while
// copy 5 walks on off the ledge; a walker is dead once his falling body drops below `posDie`.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story63 : public Component {
  public:
    /// The level's script, set on its first frame.
    static Ref<Story63> instance;

    Ref<Playerlv3> playerPhone;          ///< the walker every copy is made from
    std::vector<Ref<Playerlv3>> player;  ///< the copies, in the order they are made
    Ref<GameObject> iphone;              ///< the phone each phone walker gets a copy of
    Ref<Transform> poscam1;              ///< where the camera looks
    Ref<Transform> posfALL;              ///< the edge of the ledge
    Ref<Transform> posDie;               ///< below this height a falling body is dead

    /// Walkers made in the opening, and the one without a phone among them.
    static constexpr int kOpeningWalkers = 6;
    static constexpr int kNoPhone = 4;
    /// Walkers sent after them in the play phase.
    static constexpr int kLateWalkers = 10;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening: the walkers are made and set off 2 s apart.
    Routine DelayStart63();
    /// Ends the opening once the walker without a phone nears the edge.
    Routine CheckPlayer();
    /// The play phase.
    Routine DelayPlay();
    /// Ten more phone walkers follow the first ones off the edge.
    Routine StoryEnd();

  private:
    /// A new copy of `playerPhone` at its place, turned right, with its own phone unless
    /// `withPhone` is false; appended to `player`.
    Playerlv3* MakeWalker(bool withPhone);
};

}  // namespace pelmora
