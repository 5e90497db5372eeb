// Messenger: the phone-message exchange of a story level's opening.
//
// Two seconds after its first frame it enables its animator; the animation calls MessenderOn
// (the messenger's own sound) and MessenderOn1 (the sound of its child 0) at its key frames.
// The first MessenderOn1 tells the level script (an OpeningEndLink) that the opening is over.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Messenger : public Component {
  public:
    /// The scene's messenger, set on its first frame.
    static Ref<Messenger> instance;
    /// Seconds from the first frame to the start of the animation.
    static constexpr float kStartDelay = 2.0f;

    int check = 0;  ///< how many times MessenderOn1 has run

    void Fields(FieldVisitor& v) override { v.Field("check", check); }
    /// MessenderOn, MessenderOn1 and MessenderOnStart, for the animation's events.
    void Messages(MessageTable& t) override;
    void Start() override;
    void OnDestroy() override;

    /// Enables the messenger's animator.
    void MessenderOnStart();
    /// Plays the messenger's own audio source.
    void MessenderOn();
    /// Ends the level's opening on the first call; plays child 0's audio source on every call.
    void MessenderOn1();
};

}  // namespace pelmora
