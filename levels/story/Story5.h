// Story5: level 5, the reader and the laugher.
//
// One boy reads in his seat; another sits down beside him at a laptop and laughs louder and
// louder. In the play phase the reader turns and throws his book, which strikes the laugher
// dead (the script kills him as the book reaches him). The phase counter `check` chains the
// steps: DelayStart plays the phase it finds (0, then 2); DelayPlay throws.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Playerlv3;

class Story5 : public Component {
  public:
    /// The level's script, set when it is created.
    static Ref<Story5> instance;

    Ref<Playerlv3> boyReading;  ///< reads, throws the book in the end
    Ref<Playerlv3> boyLauth;    ///< laughs at the laptop (dies)
    Ref<GameObject> lapTop;     ///< the laptop, shown when he sits down
    Ref<GameObject> load;       ///< shown while the laptop plays
    Ref<GameObject> book;       ///< the thrown book
    Ref<Transform> tagetBook;   ///< hand point the book follows until the throw
    Ref<Transform> tahetCheck;  ///< the laugher's seat point
    int check = 0;              ///< phase counter

    /// The book's flight when thrown and after the hit (units/s), its spin (degrees/s).
    static constexpr Vec2 kThrow{-9, -2}, kBounce{-9, 5};
    static constexpr float kSpin = 500;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Starts the play phase.
    void Play();
    /// The opening; each run plays the phase of the `check` it finds (0 or 2).
    Routine DelayStart();
    /// The play phase: the turn, the throw.
    Routine DelayPlay();
};

}  // namespace pelmora
