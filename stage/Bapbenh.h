// Bapbenh: keeps one object on a target point every frame.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Bapbenh : public Component {
  public:
    Ref<Transform> tagetMove;   ///< the point followed
    Ref<Transform> obMove;      ///< the object moved
    Ref<Transform> obRotay;     ///< kept for scenes; not used
    Ref<Transform> tagetRotay;  ///< kept for scenes; not used

    void Fields(FieldVisitor& v) override {
        v.Field("tagetMove", tagetMove);
        v.Field("obMove", obMove);
        v.Field("obRotay", obRotay);
        v.Field("tagetRotay", tagetRotay);
    }
    void Update() override {
        if (obMove && tagetMove) obMove->SetPosition(tagetMove->position());
    }
};

}  // namespace pelmora
