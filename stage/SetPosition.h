// SetPosition: keeps a duellist of troll level 1 on its mark and records its death.
#pragma once

#include <string>

#include "platform/engine.h"

namespace pelmora {

class SetPosition : public Component {
  public:
    /// The scene's most recent duellist, set when it is created.
    static Ref<SetPosition> instance;

    float xPosition = 0;     ///< home x, taken on the first frame
    Ref<GameObject> blood;   ///< shown on death
    std::string mtDie;       ///< body material after death
    float maxDistanceX = 2;  ///< kept for scenes; nothing reads it

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    /// Death: material, blood, the first-death record (no marker needed), death sound.
    void OnDie();
};

}  // namespace pelmora
