/*
 * Lets a domino level's crane or cranes go, retunes the few bodies that level needs and leaves the
 * outcome to the 2D physics. LevelScript is the hub: it picks the steps by level number, calls one
 * of the two release helpers and reaches bodies through Body. Body searches the scene at each use
 * and keeps no pointer, so a step can run late without relying on an earlier lookup. Levels 25 and
 * 26 go on in LateStep, a routine that LevelScript starts in the same call as the release.
 */
#include "levels/domino/DominoLevelManager.h"

#include <string>

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/Cranes.h"

namespace pelmora {

Ref<DominoLevelManager> DominoLevelManager::instance;

namespace {

// The number in a path is the map's, not the level passed to LevelScript: level 2 tunes a body
// under M7, level 12 one under M16, and levels 22 to 24 share M28. The strings must match the
// scene's object names exactly, including the " (1)" suffix.
constexpr const char* kWheelM7 = "maps/M7/WheelMain";
constexpr const char* kBlockM16 = "maps/M16/Phz/aXX16";
constexpr const char* kBallM28 = "maps/M28/Phz/Soccer-Ball";
constexpr const char* kBall2M28 = "maps/M28/Phz/Soccer-Ball (1)";
constexpr const char* kListM28 = "maps/M28/Phz/blist";
constexpr const char* kBallM24 = "maps/M24/Phz/Soccer-Ball";
constexpr const char* kWheelM24 = "maps/M24/Phz/Wheel";
constexpr const char* kWheel2M24 = "maps/M24/Phz/Wheel (1)";

// Accepts null so that it can wrap Body directly; Body has then already logged the missing object.
void SetMass(Rigidbody2D* body, float kg) {
    if (body) body->SetMass(kg);
}

}  // namespace

void DominoLevelManager::Awake() {
    instance = this;
}

void DominoLevelManager::Start() {
    // Nothing to stage: the choice opens at once.
    if (Uimanager* ui = lv::Ui()) ui->OnOnCompleteStartStory();
}

void DominoLevelManager::OnDestroy() {
    // Clears the reference only while it still points here. If another manager's Awake has taken
    // it over, that one stays registered.
    if (instance.get() == this) instance.Reset();
}

void DominoLevelManager::ReleaseCrane() {
    if (Cranes* crane = Cranes::instance.get())
        lv::FireTrigger(&crane->gameObject(), "nha");
    else
        log().Error("DominoLevelManager: level " + std::to_string(lv::LevelNumber()) +
                    " has no crane to release");
}

void DominoLevelManager::ReleaseTaggedCranes() {
    // Finding no tagged crane is silent here, unlike in ReleaseCrane: the loop just runs zero
    // times.
    for (GameObject* crane : engine().FindGameObjectsWithTag("crane"))
        lv::FireTrigger(crane, "nha");
}

Rigidbody2D* DominoLevelManager::Body(std::string_view path) {
    GameObject* object = engine().Find(path);
    // An absent object and an object without a 2D body end in the same null and the same log line.
    Rigidbody2D* body = object ? object->GetComponent<Rigidbody2D>() : nullptr;
    if (!body)
        log().Error("DominoLevelManager: no 2D body at '" + std::string(path) + "' in level " +
                    std::to_string(lv::LevelNumber()));
    return body;
}

void DominoLevelManager::LevelScript(int level) {
    switch (level) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 14:
        case 16:
        case 17:
        case 18:
        case 27:
        case 28:
        case 30:
        case 31:
        case 36:
        case 37:
        case 38:
        case 39:
        case 40:
            ReleaseCrane();
            break;
        case 13:
        case 15:
        case 19:
        case 20:
        case 21:
        case 32:
        case 33:
        case 34:
        case 35:
            ReleaseTaggedCranes();
            break;
        // The trigger and the retuning happen in one call with no wait between them, here and in
        // the other tuned levels.
        case 2:
            ReleaseCrane();
            if (Rigidbody2D* wheel = Body(kWheelM7)) {
                wheel->SetLinearDrag(0.7f);
                wheel->SetAngularDrag(0.6f);
                wheel->SetMass(3);
                log().Info(wheel->gameObject().name());
            }
            break;
        case 12:
            ReleaseTaggedCranes();
            SetMass(Body(kBlockM16), 30);
            break;
        case 22:
        case 23:
            ReleaseCrane();
            if (Rigidbody2D* ball = Body(kBallM28)) {
                // Gravity scale 6 makes the ball fall with six times the world's gravity. Mass
                // does not change its fall, only how hard it hits and how easily it is moved.
                ball->SetGravityScale(6);
                ball->SetMass(3);
            }
            SetMass(Body(kBall2M28), 1.5f);
            break;
        case 24: {
            ReleaseCrane();
            if (Rigidbody2D* ball = Body(kBallM28)) {
                ball->SetGravityScale(6);
                ball->SetMass(3);
            }
            GameObject* list = engine().Find(kListM28);
            // By now the crane is released and the ball tuned, so leaving here loses only the
            // group's material and masses.
            if (!list) {
                log().Error(std::string("DominoLevelManager: no group at '") + kListM28 + "'");
                break;
            }
            // A missing physics world and a missing material both end as null. The parts then keep
            // their own material but still get their new mass below.
            auto material = Physics2D(engine()) ? Physics2D(engine())->Material("Phz") : nullptr;
            if (!material) log().Error("DominoLevelManager: no physics material \"Phz\"");
            const Transform& t = list->transform();
            // Walks only the direct children of the group.
            for (int i = 0; i < t.childCount(); ++i) {
                GameObject& part = t.GetChild(i)->gameObject();
                if (material)
                    for (Collider2D* c : part.GetComponents<Collider2D>())
                        c->SetSharedMaterial(material);
                // A part without a body is skipped without a log line, since this lookup does not
                // go through Body.
                if (auto* body = part.GetComponent<Rigidbody2D>()) body->SetMass(0.1f);
            }
            break;
        }
        case 25:
        case 26:
            if (Rigidbody2D* ball = Body(kBallM24)) {
                ball->SetMass(10);
                ball->SetGravityScale(2.2f);
            }
            ReleaseCrane();
            // The 3 s count from this call, and so from the release just above.
            StartRoutine(LateStep(level));
            break;
        case 29:
            SetMass(Body(kWheelM24), 0.5f);
            SetMass(Body(kBallM24), 2);
            SetMass(Body(kWheel2M24), 0.61f);
            ReleaseCrane();
            break;
        default:
            break;  // not a domino level
    }
}

Routine DominoLevelManager::LateStep(int level) {
    co_await Wait(kLateStep);
    // Level 25 only makes the wheel heavier and must return here, or it would also get level 26's
    // push and wheel settings.
    if (level == 25) {
        SetMass(Body(kWheelM24), 3);
        co_return;
    }
    // Level 26: the ball is pushed left whatever the track has done with it meanwhile.
    if (Rigidbody2D* ball = Body(kBallM24)) ball->SetVelocity({-5, 0});
    // Looked up apart from the ball, so a missing ball does not cost the wheel its step.
    if (Rigidbody2D* wheel = Body(kWheelM24)) {
        wheel->SetMass(8);
        wheel->SetGravityScale(2);
    }
}

}  // namespace pelmora
