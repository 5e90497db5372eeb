/*
 * Binds the scene's references, starts the level's own play routine and gives its steps lookups
 * that tolerate gaps in the scene.
 */
#include "levels/story/BalconyLevel.h"

#include "stage/Playerlv3.h"

namespace pelmora {

void BalconyLevel::Fields(FieldVisitor& v) {
    v.Field("girl", girl);
    v.Field("boy", boy);
    v.Field("tagetStop", tagetStop);
    v.Field("sound", sound);
    v.Field("check", check);
}

void BalconyLevel::Play() {
    StartRoutine(DelayPlay());
}

Playerlv3* BalconyLevel::Suitor(int i) const {
    // A negative index, one past the end and an empty slot all give nullptr.
    return i >= 0 && i < int(boy.size()) ? boy[size_t(i)].get() : nullptr;
}

float BalconyLevel::StopX() const {
    return tagetStop ? tagetStop->position().x : 0.0f;
}

}  // namespace pelmora
