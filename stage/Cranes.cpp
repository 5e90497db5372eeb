/*
 * On the "Release" message, disables the joints of the crane's subtree without destroying them.
 */
#include "stage/Cranes.h"

#include "platform/physics2d.h"

namespace pelmora {

void Cranes::Messages(MessageTable& t) {
    t.On("Release", [this] { Release(); });
}

void Cranes::Release() {
    for (Joint2D* joint : gameObject().GetComponentsInChildren<Joint2D>(true))
        joint->SetEnabled(false);
}

}  // namespace pelmora
