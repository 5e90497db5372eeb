/*
 * Steps the object in a straight line at bounded speed towards the point kBelow under its target,
 * leaving its z unchanged.
 */
#include "stage/CamMoveMain.h"

#include <cmath>

namespace pelmora {

Ref<CamMoveMain> CamMoveMain::instance;

void CamMoveMain::Awake() {
    instance = this;
}

void CamMoveMain::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void CamMoveMain::Update() {
    if (!taget) return;
    Vec3 p = transform().position();
    Vec3 goal = taget->position();
    Vec3 to{goal.x - p.x, goal.y - kBelow - p.y, 0};
    float distance = std::sqrt(to.x * to.x + to.y * to.y);
    float reach = speed * time().deltaTime;
    // Snapping once the rest fits into one step prevents overshoot; the zero test keeps a negative
    // speed from dividing by zero.
    if (distance <= reach || distance <= 0) {
        transform().SetPosition({goal.x, goal.y - kBelow, p.z});
        return;
    }
    float f = reach / distance;
    transform().SetPosition({p.x + to.x * f, p.y + to.y * f, p.z});
}

}  // namespace pelmora
