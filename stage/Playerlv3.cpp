/*
 * Drives one level character: its animator poses, facing, looks, emotion icon, pushing and
 * kicking, and its deaths. Awake loads the death material and finds the reference point, Start
 * picks the opening idle, and Update then keeps the icon and the pusher on their points. Callers
 * reach the methods directly or by message name. Ondie does the bookkeeping of a death once,
 * guarded by isfordie, while the OnDieFocore methods only throw the ragdolls, so a caller that
 * wants both calls both. The model, pusher and ragdoll are found by child position, so the order
 * of the children must not change.
 */
#include "stage/Playerlv3.h"

#include <array>
#include <cmath>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "platform/view_bounds.h"
#include "seams/CharacterLinks.h"
#include "seams/LevelFlow.h"
#include "seams/ShellLinks.h"
#include "stage/Icon.h"
#include "stage/SoundManager.h"
#include "state/PelmoraData.h"

namespace pelmora {

namespace {

// Indexed by WalkMod. Modes 0 to 6 lie 0.125 apart, so anTrom (6) gives 0.75; modes 7 and 8 jump
// to 2 and 3.
constexpr std::array<float, 9> kWalkBlend = {0,      0.125f, 0.25f, 0.375f, 0.5f,
                                             0.625f, 0.75f,  2.0f,  3.0f};
constexpr std::array<float, 5> kRunBlend = {0, 1.0f, 2.0f, 3.0f, 4.0f};
// Indexed by IdieMode. Poses 0 to 6 are spaced about a seventh apart and 7 to 12 sit on whole
// numbers, so nhayMua (3) gives 0.428 and banSung (12) gives 6.
constexpr std::array<float, 13> kIdieBlend = {0,    0.142f, 0.285f, 0.428f, 0.57f, 0.71f, 0.85f,
                                              1.0f, 2.0f,   3.0f,   4.0f,   5.0f,  6.0f};
// Indexed by iConLoad, so the order must match that enum: 13 is "cuoito" in both. A name inserted
// in the middle would shift the icon of each later kind.
constexpr std::array<const char*, 26> kIconNames = {
    "cuoi",  "love", "loveone",   "money",   "buon",   "votim",     "cuoituoi", "met", "leluoi",
    "het",   "tuc",  "Read",      "liec",    "cuoito", "xe",        "nomoney",  "fa",  "tucgian",
    "love1", "hey",  "hevemoney", "nheomat", "help",   "Runbehind", "ok",       "come"};
// The random idle pose of the start-up, by the drawn number 1..7.
constexpr std::array<float, 7> kRandomIdle = {0, 0.142f, 0, 0.142f, 0.571f, 0.142f, 0.571f};

template <size_t N>
float Lookup(const std::array<float, N>& table, int index) {
    // The sign is tested before the cast, because a negative int turned into size_t would become a
    // huge index.
    return index >= 0 && index < int(N) ? table[size_t(index)] : 0.0f;
}

// Needs both a level manager and the story mode; in a scene without a manager the mode alone does
// not count.
bool StoryLevel() {
    return LevelManager() && PelmoraData::mod == ModChose::story;
}

}  // namespace

float WalkBlend(int mode) {
    return Lookup(kWalkBlend, mode);
}
float RunBlend(int mode) {
    return Lookup(kRunBlend, mode);
}
float IdieBlend(int mode) {
    return Lookup(kIdieBlend, mode);
}
const char* IconName(int kind) {
    return kind >= 0 && kind < int(kIconNames.size()) ? kIconNames[size_t(kind)] : "";
}

void Playerlv3::Fields(FieldVisitor& v) {
    v.Field("amin", amin);
    v.Field("mtDie", mtDie);
    v.Field("post", post);
    v.Field("tagetPush", tagetPush);
    v.Field("isMainPlayer", isMainPlayer);
    v.Field("iskick", iskick);
    v.Field("kickPost", kickPost);
    v.Field("icon", icon, kOptional);
    v.Field("tagetIcon", tagetIcon);
    v.Field("vay", vay);
    v.Field("mtGirl", mtGirl);
    v.Field("choseUi", choseUi, kOptional);
    v.Field("body3D", body3D);
    v.Field("RIP", RIP, kOptional);
    v.Field("nguc", nguc);
    v.Field("mong", mong);
    v.Field("chanr", chanr);
    v.Field("chanl", chanl);
    v.Field("than", than);
    v.Field("box", box, kOptional);
    v.Field("poscheck", poscheck);
    v.Field("rip", rip, kOptional);  // crowd extras fall without leaving a grave
    v.Field("matBlue", matBlue);
    v.Field("timecount", timecount);
    v.Field("isfordie", isfordie);
    v.Field("hp", hp, kOptional);
}

// LoadIcon reads the integer of the message argument and Turning the float. The methods that take
// several values, such as OnDieFocore3D, have no message and are called directly.
void Playerlv3::Messages(MessageTable& t) {
    t.On("Ondie", [this] { Ondie(); });
    t.On("ShowDP3D", [this] { ShowDP3D(); });
    t.On("OnTanXac", [this] { OnTanXac(); });
    t.On("OnDelay", [this] { OnDelay(); });
    t.On("RandumAnimation", [this] { RandumAnimation(); });
    t.On("SetIsBlue", [this] { SetIsBlue(); });
    t.On("CreateIcon", [this] { CreateIcon(); });
    t.On("LoadIcon", [this](const MessageTable::Arg& a) { LoadIcon(a.i); });
    t.On("BackPlayerToPosAmin", [this] { BackPlayerToPosAmin(); });
    t.On("BackPlayerToPosAminXY", [this] { BackPlayerToPosAminXY(); });
    t.On("FixPosition", [this] { FixPosition(); });
    t.On("FixPosst2D", [this] { FixPosst2D(); });
    t.On("Ontouch", [this] { Ontouch(); });
    t.On("Turning", [this](const MessageTable::Arg& a) { Turning(a.f); });
}

GameObject* Playerlv3::Child(int index) const {
    Transform* c = transform().GetChild(index);
    return c ? &c->gameObject() : nullptr;
}

Transform* Playerlv3::AnimatedBody() {
    return amin ? &amin->transform() : nullptr;
}

MeshRenderer* Playerlv3::BodyMesh() const {
    GameObject* model = Child(0);
    Transform* mesh = model ? model->transform().GetChild(0) : nullptr;
    return mesh ? mesh->gameObject().GetComponent<MeshRenderer>() : nullptr;
}

void Playerlv3::Awake() {
    if (!mtDie.empty())
        if (auto* rs = engine().GetSystem<RenderSystem>())
            dieMaterial_ = rs->materials().Get(mtDie);
    if (!amin) return;
    // Child 1 of the animator's object replaces whatever poscheck the scene gave; the scene's
    // value stays only when that child or the animator is missing.
    if (Transform* ref = amin->transform().GetChild(1)) poscheck = ref;
}

void Playerlv3::Start() {
    // The animator stays off until a pose is chosen: at once in a story level, otherwise when
    // RandumAnimation runs after the delay, so characters that start together do not begin their
    // idle in step.
    if (amin) amin->SetEnabled(false);
    // Drawn before the branch, so a story level takes a number from the random source too. Moving
    // it into the branch would shift the draws that follow.
    float delay = random().Range(0.0f, 1.9f);
    if (!StoryLevel()) {
        Invoke("RandumAnimation", delay, [this] { RandumAnimation(); });
    } else if (amin) {
        amin->SetEnabled(true);
        amin->SetFloat("Blend", 0);
    }
}

void Playerlv3::Update() {
    if (icon && tagetIcon) PlaceIcon();
    if (isMainPlayer && post && tagetPush) post->transform().SetPosition(tagetPush->position());
    // Comes after the push line on purpose of order: OnKick sets isMainPlayer as well, so both
    // lines may run in one frame and the last one, kickPost, decides where the pusher ends.
    if (iskick && post && kickPost) post->transform().SetPosition(kickPost->transform().position());
}

// The icon floats over the head, but only over a character the camera frames from side to
// side: over one still off to the side (walking or driving in, waiting beyond the frame) it
// waits out of sight, and comes along once it fits between the frame's edges, so nobody's
// feelings pop half cut by the edge of the screen. Cut at the top it still shows.
void Playerlv3::PlaceIcon() {
    // The icon is moved on every frame, even after it was parked, so that the box read below
    // belongs to its place over the head and it can return once it fits.
    const Vec3 at = tagetIcon->position() + Vec3{0, 0.4f, 0};
    icon->transform().SetPosition(at);
    auto* shown = icon->GetComponent<Icon>();
    const WorldView view = WorldView::Of(engine());
    if (!shown || !view.hasCamera) return;
    // A little inside the edges: the camera and the walk may still move on this frame.
    constexpr float kInside = 0.15f;
    const Box2 box = shown->ShownBox();
    // Only the sides are tested. With the view centred on x = 0 and halfW 5, the limits are -4.85
    // and 4.85: a box starting at -4.9 is parked, one starting at -4.8 stays. An empty box has no
    // edges to test and is left alone.
    if (!box.empty() && (box.min.x < view.centre.x - view.halfW + kInside ||
                         box.max.x > view.centre.x + view.halfW - kInside))
        shown->Park();
}

void Playerlv3::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("ball") && !isMainPlayer) Ondie();
}

// ---- deaths ------------------------------------------------------------------------------

void Playerlv3::Ondie() {
    if (!isfordie) return;
    // Cleared before anything else, so a second ball or message that arrives during or after this
    // death returns at the guard above.
    isfordie = false;

    if (SoundManager* sound = SoundManager::instance.get()) sound->OnPlayDie();
    if (amin) {
        if (StoryLevel()) amin->SetFloat("Blend", 0);
        amin->SetTrigger("die");
    }
    // Only a character with exactly three children, the standard layout, gets the death material;
    // one with more or fewer keeps its looks.
    if (transform().childCount() == 3 && !mtDie.empty())
        if (MeshRenderer* mesh = BodyMesh()) {
            if (dieMaterial_)
                mesh->SetMaterial(dieMaterial_);
            else
                mesh->SetMaterial(mtDie);  // reports why it is missing
        }

    // Both the template and the reference point are needed for a grave. While the tutorial link
    // still reports its first grave, this one is marked and the link's flag cleared, even if the
    // grave carries no GraveLink.
    if (rip && poscheck) {
        GameObject* grave = engine().Instantiate(*rip, poscheck->position(), Quat());
        auto* tutorial = FindLink<FirstGraveLink>(engine());
        if (grave && tutorial && tutorial->IsFist()) {
            if (auto* marker = grave->GetComponent<GraveLink>()) marker->ClearFirst();
            tutorial->ClearFist();
        }
    }

    auto* capsule = gameObject().GetComponent<CapsuleCollider2D>();
    if (capsule) {
        // Shrinks the capsule to a small spot low on the body: in local units it now spans y from
        // -0.49 to -0.35, so the fallen character no longer blocks at standing height.
        capsule->SetOffset({-0.047f, -0.42f});
        capsule->SetSize({0.14f, 0.14f});
    }

    LevelUiLink* ui = LevelUi().get();
    // The steps below need the level UI. Without one the death still has its sound, animation,
    // material and grave, but is not recorded and the icon does not change.
    if (!ui) return;
    if (ui->CheckValueLevel() == 5 && capsule) capsule->SetEnabled(false);
    if (RecordDeath(gameObject(), bool(choseUi))) log().Info("cldt");
    // "0" is not in kIconNames, so LoadIcon cannot ask for this kind.
    if (icon) ShowIcon("0");
}

// Swaps the model for the ragdoll without calling Ondie. The velocity goes to the ragdoll's child
// 0 alone; the other parts follow through their hinges.
void Playerlv3::OnDieFocore2D(float x, float y) {
    if (GameObject* model = Child(0)) model->SetActive(false);
    if (GameObject* ragdoll = Child(2)) {
        ragdoll->SetActive(true);
        if (Transform* part = ragdoll->transform().GetChild(0))
            if (auto* body = part->gameObject().GetComponent<Rigidbody2D>())
                body->SetVelocity({x, y});
    }
    if (hp) engine().Destroy(hp.get(), 3);
}

void Playerlv3::OnDieFocore3D(float x, float y, float z) {
    // The animator must stop first, or it would go on posing the bones that physics is about to
    // move.
    if (amin) amin->SetEnabled(false);
    // From here on BodyPoint follows body3D[0] instead of the reference point.
    isRagdoll3D = true;
    for (auto& bone : body3D) {
        if (!bone) continue;
        auto* body = bone->GetComponent<Rigidbody>();
        // A bone without a Rigidbody is skipped whole: its collider and joint stay as they were.
        if (!body) continue;
        // One collider per bone at most is switched on: a capsule wins over a box, and a box over
        // a sphere.
        if (auto* c = bone->GetComponent<CapsuleCollider>())
            c->SetEnabled(true);
        else if (auto* b = bone->GetComponent<BoxCollider>())
            b->SetEnabled(true);
        else if (auto* s = bone->GetComponent<SphereCollider>())
            s->SetEnabled(true);
        body->constraints = RigidbodyConstraints::None;
        if (auto* joint = bone->GetComponent<CharacterJoint>()) {
            joint->enableCollision = true;
            joint->enableProjection = true;
            joint->projectionAngle = 180;
        }
    }
    // A second pass, so that each bone is already free when the first one gets its velocity; in a
    // single pass the early bones would pull on neighbours still held by their constraints.
    for (auto& bone : body3D)
        if (bone)
            if (auto* body = bone->GetComponent<Rigidbody>()) body->SetVelocity({x, y, z});
}

// Changes one bone's velocity and frees nothing, so it belongs after OnDieFocore3D, which would
// otherwise overwrite it. An index outside body3D or an empty slot is ignored.
void Playerlv3::OnDieFocore3DTaget(float x, float y, float z, int taget) {
    if (taget < 0 || taget >= int(body3D.size()) || !body3D[size_t(taget)]) return;
    if (auto* body = body3D[size_t(taget)]->GetComponent<Rigidbody>()) body->SetVelocity({x, y, z});
}

void Playerlv3::ShowDP3D() {
    if (body3D.empty() || !body3D[0]) return;
    Transform* effect = body3D[0]->transform().GetChild(0);
    if (!effect) return;
    effect->gameObject().SetActive(true);
    engine().Destroy(&effect->gameObject(), 4);
}

void Playerlv3::OnTanXac() {
    // Starts at 1 because child 0 is the part that takes the launch velocity. Repeated calls may
    // draw the same limb again, which changes nothing more.
    int limb = random().RangeInclusive(1, 9);
    GameObject* ragdoll = Child(2);
    Transform* part = ragdoll ? ragdoll->transform().GetChild(limb) : nullptr;
    if (!part) return;
    if (auto* hinge = part->gameObject().GetComponent<HingeJoint2D>()) hinge->SetEnabled(false);
}

// ---- pushing and kicking -----------------------------------------------------------------

void Playerlv3::TurnTowards(GameObject* target) {
    if (!amin || !target) return;
    // Rotate adds to the current yaw, unlike Turning, which sets it. From yaw 180, a target to the
    // right gives 180 - 90 = 90, facing right, and one to the left gives 270, the same as -90. A
    // target at the same x counts as left.
    float yaw = target->transform().position().x > transform().position().x ? -90.0f : 90.0f;
    amin->transform().Rotate({0, yaw, 0});
}

void Playerlv3::OnPush(GameObject* ball) {
    TurnTowards(ball);
    // Set before the pusher appears, so a ball touching the character at that moment does not kill
    // it.
    isMainPlayer = true;
    ShowPusherAt(tagetPush.get());
    if (amin) amin->SetTrigger("push");
    Invoke("OnDelay", 4, [this] { OnDelay(); });
}

void Playerlv3::OnKick(GameObject* obs) {
    TurnTowards(obs);
    isMainPlayer = true;
    iskick = true;
    ShowPusherAt(kickPost ? &kickPost->transform() : nullptr);
    if (amin) amin->SetTrigger("kick");
}

// The pusher waits at the character's middle while hidden; shown there, inside the character's
// own capsule, it would shove the character away before it reached its point. It is put on
// its point first.
void Playerlv3::ShowPusherAt(const Transform* point) {
    if (!post) return;
    if (point) post->transform().SetPosition(point->position());
    post->SetActive(true);
}

// Only the flag changes: the pusher stays active, and iskick keeps its value.
void Playerlv3::OnDelay() {
    isMainPlayer = false;
}

// ---- poses and facing --------------------------------------------------------------------

void Playerlv3::OnSitDown(bool isRight) {
    if (amin) amin->SetTrigger("sitdown");
    Turn(isRight);
}

void Playerlv3::OnWaking(bool isRight) {
    if (amin) amin->SetTrigger("walking");
    Turn(isRight);
}

void Playerlv3::Run(bool isRight) {
    if (amin) amin->SetTrigger("run");
    Turn(isRight);
}

void Playerlv3::Turn(bool isRight) {
    Turning(isRight ? 90.0f : -90.0f);
}

void Playerlv3::Turning(float angle) {
    // Replaces the whole local rotation, so a tilt about x or z is lost too.
    if (amin) amin->transform().SetLocalEulerAngles({0, angle, 0});
}

void Playerlv3::OnWalkAnimation(int mode) {
    if (!amin) return;
    // A trigger still waiting from an earlier call could otherwise fire after this one and take
    // the character out of the walk.
    ResetAllAnimatorTriggers(amin.get());
    amin->SetTrigger("walking");
    amin->SetFloat("Blend", WalkBlend(mode));
}

void Playerlv3::OnRunAnimation(int mode) {
    if (!amin) return;
    amin->SetTrigger("run");
    amin->SetFloat("Blend", RunBlend(mode));
}

void Playerlv3::OnIdieAnimation(int mode) {
    if (!amin) return;
    ResetAllAnimatorTriggers(amin.get());
    amin->SetTrigger("idie");
    amin->SetFloat("Blend", IdieBlend(mode));
}

void Playerlv3::RandumAnimation() {
    if (!amin) return;
    amin->SetEnabled(true);
    // The seven draws are not even over the three poses: 0 comes from two of them, 0.142 from
    // three and 0.571 from two. A draw of 5 reads index 4, which is 0.571.
    int draw = random().RangeInclusive(1, 7);
    amin->SetFloat("Blend", kRandomIdle[size_t(draw - 1)]);
}

void Playerlv3::ResetAllAnimatorTriggers(Animator* animator) {
    if (animator) animator->ResetAllTriggers();
}

// ---- looks -------------------------------------------------------------------------------

void Playerlv3::IsGirl(bool isGirl) {
    // False does not undo an earlier call; it simply returns.
    if (!isGirl) return;
    for (size_t bone : {size_t(1), size_t(3)})
        if (bone < body3D.size() && body3D[bone])
            if (auto* c = body3D[bone]->GetComponent<CapsuleCollider>()) c->SetEnabled(true);
    if (vay) vay->SetActive(true);
    ColorChange(mtGirl);
    for (GameObject* part : {mong.get(), chanr.get(), chanl.get()})
        if (part)
            if (auto* mesh = part->GetComponent<MeshRenderer>()) mesh->SetMaterial(mtGirl);
    log().Info("dm");
}

void Playerlv3::ColorChange(const std::string& material) {
    if (MeshRenderer* mesh = BodyMesh()) mesh->SetMaterial(material);
}

void Playerlv3::SetIsBlue() {
    ColorChange(matBlue);
}

// The hidden parts can be brought back with SetBox(true), which leaves the material alone.
void Playerlv3::IsZombie(const std::string& material) {
    ColorChange(material);
    for (auto& part : box)
        if (part) part->SetActive(false);
}

void Playerlv3::SetBox(bool show) {
    for (auto& part : box)
        if (part) part->SetActive(show);
}

// ---- icons -------------------------------------------------------------------------------

void Playerlv3::CreateIcon() {
    std::string error;
    // On failure the reason is logged with the object's path and `icon` keeps its former value, so
    // later ShowIcon calls do nothing if there was none.
    GameObject* prototype = engine().Template("icon", &error);
    if (!prototype) {
        log().Error("Playerlv3 on '" + gameObject().path() + "': " + error);
        return;
    }
    icon = engine().Instantiate(*prototype);
}

void Playerlv3::ShowIcon(const char* name) {
    if (!icon) return;
    if (auto* kinds = icon->GetComponent<IconLink>()) kinds->Loadicon(name);
}

void Playerlv3::LoadIcon(int kind) {
    if (!icon) CreateIcon();
    ShowIcon(IconName(kind));
}

// The wait comes first: loop 3 shows the icon after 0.3, 0.6 and 0.9 s, and a loop of 0 or less
// ends at once. It does not create an icon, so LoadIcon or CreateIcon has to come before it.
Routine Playerlv3::LopIcon(int kind, int loop) {
    for (int i = 0; i < loop; ++i) {
        co_await Wait(0.3f);
        ShowIcon(IconName(kind));
    }
}

// ---- positions ---------------------------------------------------------------------------

void Playerlv3::BackToRest(bool takeY) {
    if (!amin) return;
    // Both positions are read before anything moves, because moving the root carries the
    // animator's object along. With the root at x 2 and that object at x 5, the root goes to 5 and
    // the object returns to its rest offset. The root's z never changes.
    Vec3 at = amin->transform().position();
    Vec3 root = transform().position();
    transform().SetPosition({at.x, takeY ? at.y : root.y, root.z});
    amin->transform().SetLocalPosition(kAnimatorRest);
}

void Playerlv3::BackPlayerToPosAmin() {
    BackToRest(false);
}
void Playerlv3::BackPlayerToPosAminXY() {
    BackToRest(true);
}

void Playerlv3::FixPosition() {
    if (!amin) return;
    Vec3 at = amin->transform().position();
    float z = transform().position().z;
    // The distance counts in both directions. With the root at z 0, an object at 2.5 is put on z
    // 0, while one at 1.9 stays where it is.
    if (std::fabs(at.z - z) > 2) amin->transform().SetPosition({at.x, at.y, z});
}

Vec3 Playerlv3::BodyPoint() const {
    // Tested first, because poscheck usually exists and would win even after the bones have left
    // it behind.
    if (isRagdoll3D && !body3D.empty() && body3D[0]) return body3D[0]->transform().position();
    if (poscheck) return poscheck->position();
    if (amin) return amin->transform().position();
    return transform().position();
}

// OnDieFocore2D does not place the ragdoll itself, so this has to run before it if the character
// has moved away from where the ragdoll waits.
void Playerlv3::FixPosst2D() {
    GameObject* model = Child(0);
    GameObject* ragdoll = Child(2);
    if (!model || !ragdoll) return;
    ragdoll->transform().SetPosition(model->transform().position() + Vec3{0, 1, 0});
}

void Playerlv3::TakeAxWeponRightHand(GameObject* weapon) {
    if (!amin || !weapon) return;
    Transform* hand = amin->GetBoneTransform(Bone::RightHand);
    if (!hand) return;
    // Only the position is taken from the hand; the weapon's rotation is not set here.
    weapon->transform().SetPosition(hand->position());
    weapon->transform().SetParent(hand);
}

void Playerlv3::Ontouch() {
    if (SoundManager* sound = SoundManager::instance.get())
        if (AudioSource* hit = sound->hit.get()) hit->Play();
}

}  // namespace pelmora
