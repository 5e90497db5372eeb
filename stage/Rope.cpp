/*
 * Start hinges each child segment to the body of the one before it, and Update redraws the line
 * from the segments' current positions, after any pull on segment 2. DrawLine takes the active
 * state of segment 0 as the sign of a cut, which is how OnRope reaches the drawing. Folow only
 * raises the flag that Update tests.
 */
#include "stage/Rope.h"

#include "platform/physics2d.h"
#include "platform/render.h"

namespace pelmora {

Ref<Rope> Rope::instance;

void Rope::Fields(FieldVisitor& v) {
    v.Field("ropeSwing", ropeSwing, kOptional);
    v.Field("taget", taget, kOptional);
    v.Field("tagetLeft", tagetLeft);
    v.Field("line", line);
    v.Field("isFolow", isFolow);
}

void Rope::Messages(MessageTable& t) {
    t.On("OnRope", [this] { OnRope(); });
    t.On("Folow", [this] { Folow(); });
}

void Rope::OnDestroy() {
    // A later rope may already hold the slot, so only the current holder clears it.
    if (instance.get() == this) instance.Reset();
}

void Rope::Start() {
    instance = this;
    ropeSwing.clear();
    for (Transform* child : transform().children()) ropeSwing.emplace_back(&child->gameObject());
    // Segment 0 has no segment before it, so its joint is left as it is.
    for (size_t i = 1; i < ropeSwing.size(); ++i) {
        auto* joint = ropeSwing[i]->GetComponent<HingeJoint2D>();
        auto* before = ropeSwing[i - 1]->GetComponent<Rigidbody2D>();
        if (!joint || !before) continue;
        joint->connectedBody = before;
        joint->Refresh();
    }
    if (line) line->SetPositionCount(int(ropeSwing.size()) + 1);
}

void Rope::Update() {
    // Pulling needs at least three segments, since index 2 is the one moved.
    if (isFolow && taget && ropeSwing.size() > 2 && ropeSwing[2]) {
        Transform& seg = ropeSwing[2]->transform();
        Vec3 goal{taget->position().x, taget->position().y, 0};
        Vec3 from = seg.position();
        from.z = 0;
        seg.SetPosition(MoveTowards(from, goal, kFollowSpeed * time().deltaTime));
    }
    DrawLine();
}

void Rope::DrawLine() {
    if (!line || ropeSwing.empty()) return;
    int n = int(ropeSwing.size());
    auto at = [&](int i) { return ropeSwing[i] ? ropeSwing[i]->transform().position() : Vec3{}; };
    if (ropeSwing[0] && ropeSwing[0]->activeSelf()) {
        if (line->positionCount() != n + 1) line->SetPositionCount(n + 1);
        line->SetPosition(0, tagetLeft ? tagetLeft->position() : at(0));
        for (int i = 0; i < n; ++i) line->SetPosition(i + 1, at(i));
    } else {
        // With 4 segments, an uncut rope has 5 points, anchor first; a cut one has 3, and segment
        // 1 becomes point 0.
        if (line->positionCount() != n - 1) line->SetPositionCount(n - 1);
        for (int i = 1; i < n; ++i) line->SetPosition(i - 1, at(i));
    }
}

void Rope::OnRope() {
    if (ropeSwing.empty()) return;
    if (ropeSwing[0]) ropeSwing[0]->SetActive(false);
    // A chain at rest sleeps; wake it so it falls once its anchor is gone.
    for (size_t i = 1; i < ropeSwing.size(); ++i)
        if (ropeSwing[i])
            if (auto* body = ropeSwing[i]->GetComponent<Rigidbody2D>()) body->WakeUp();
    if (line) line->SetPositionCount(int(ropeSwing.size()) - 1);
}

void Rope::Folow() {
    isFolow = true;
}

}  // namespace pelmora
