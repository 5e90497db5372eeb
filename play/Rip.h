// Rip: the grave marker left where a character died (template "rip").
//
// While `isFirst` is set the marker keeps its `firstOb` hint shown. In the first-play tutorial
// the character that dies clears it on the tutorial's first marker (GraveLink).
#pragma once

#include "platform/engine.h"
#include "seams/CharacterLinks.h"

namespace pelmora {

class Rip : public Component, public GraveLink {
  public:
    bool isFirst = false;     ///< keep `firstOb` shown while set (the template sets it)
    Ref<GameObject> firstOb;  ///< the hint shown while `isFirst` is set

    void Fields(FieldVisitor& v) override {
        v.Field("isFirst", isFirst);
        v.Field("firstOb", firstOb);
    }
    /// "OnEnD", for the marker's own animation.
    void Messages(MessageTable& t) override {
        t.On("OnEnD", [this] { OnEnD(); });
    }
    void Update() override {
        if (isFirst && firstOb && !firstOb->activeSelf()) firstOb->SetActive(true);
    }

    void ClearFirst() override { isFirst = false; }
    /// The end of the marker's animation: the marker goes away.
    void OnEnD() { engine().Destroy(&gameObject()); }
};

}  // namespace pelmora
