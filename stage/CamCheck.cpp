/*
 * Deactivates, rather than destroys, an entering object that has its own Rigidbody2D.
 */
#include "stage/CamCheck.h"

#include "platform/physics2d.h"

namespace pelmora {

void CamCheck::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().GetComponent<Rigidbody2D>()) other.gameObject().SetActive(false);
}

}  // namespace pelmora
