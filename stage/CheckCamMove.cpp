/*
 * Retargets the camera follower once; chek is cleared even when no follower exists.
 */
#include "stage/CheckCamMove.h"

#include "stage/CamMoveMain.h"

namespace pelmora {

void CheckCamMove::OnTriggerEnter2D(Collider2D&) {
    if (!chek) return;
    if (CamMoveMain::instance) CamMoveMain::instance->taget = transform().GetChild(0);
    chek = false;
}

}  // namespace pelmora
