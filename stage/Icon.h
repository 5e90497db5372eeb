// Icon: the emotion icon that floats above a character's head.
//
// Child 0 of the icon object holds one child per kind (named as the character's iConLoad
// values: "cuoi", "love", ...) plus "Canvas", the speech bubble with its label. Loadicon shows
// one of them by name, hides the rest and pops the icon (a short swell of its scale) with the
// pop sound of the root's AudioSource; MakeText types a speech line into the bubble.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/view_bounds.h"
#include "seams/CharacterLinks.h"

namespace pelmora {

class Icon : public Component, public IconLink {
  public:
    /// Moved by this much when created, out of sight until the owner places it (world units).
    static constexpr Vec3 kHiddenOffset{100, 100, 100};
    /// Wait before the pop starts and between its ten steps, seconds.
    static constexpr float kPopStep = 0.01f;
    /// Wait before the first typed character, seconds.
    static constexpr float kTypeDelay = 0.1f;
    /// Wait before each typed character, seconds.
    static constexpr float kTypeStep = 0.015f;

    Ref<Text> text;  ///< the speech bubble's label
    std::string vl;
    float countcheck = 0;

    void Fields(FieldVisitor& v) override {
        v.Field("text", text);
        v.Field("vl", vl);
        v.Field("countcheck", countcheck);
    }
    void Awake() override;
    void Start() override;

    /// Shows the kind named `icName` (hides every other), pops and plays the pop sound; a name
    /// that matches no kind ("0") hides all, still pops and plays nothing.
    void Loadicon(std::string_view icName) override;
    /// Empties the label, shows the bubble and types `txt` into it, one character per 0.015 s
    /// after 0.1 s.
    void MakeText(const std::string& txt);
    /// True while the icon still waits at its hidden offset, not yet placed by its owner:
    /// whatever kind it shows is out of sight, not on show.
    bool parked() const;
    /// Back to the hidden offset it was created at (out of sight, as `parked`).
    void Park();
    /// The world box of the kind or bubble on show; empty when nothing shows.
    Box2 ShownBox() const;

  private:
    Vec3 parkedAt_;
    bool parkedSet_ = false;

    Routine Pop();
    Routine Typing(std::string txt);
};

}  // namespace pelmora
