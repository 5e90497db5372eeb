// Playerlv3: the character controller every level character carries.
//
// Level scripts, actors and props drive a character through it: poses on its animator
// (the Blend tables below), facing, position fixes, looks (girl, blue team, zombie, any
// material), emotion icons, a weapon in the right hand, 2D and 3D ragdoll deaths and the death
// hook Ondie, which records the first candidate that dies in Uimanager.dieObject.
//
// The character object is laid out by child position (content/templates/character.json):
//   root       Playerlv3, Rigidbody2D, CapsuleCollider2D, tag "Player"
//   child 0    the 3D model: the animator's object, rest local position (0, -0.533, 0.66);
//              its child 0 carries the body mesh, its child 1 is the reference point
//   child 1    the pusher `post`
//   child 2    the 2D ragdoll, inactive until a 2D death: child 0 takes the launch velocity,
//              children 1 to 9 hang on 2D hinge joints
// Facing right is the animator object's local rotation (0, 90, 0); facing left (0, -90, 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "seams/ChoiceTarget.h"

namespace pelmora {

struct Material;

class Animator;
class MeshRenderer;

/// Walk poses (trigger "walking").
enum class WalkMod {
    binhThuong = 0,
    sexy = 1,
    buon = 2,
    bique = 3,
    buocDiNgang = 4,
    vuaDiVuaPhongThu = 5,
    anTrom = 6,
    dikieuzombe = 7,
    camDienthoai = 8,
};

/// Run poses (trigger "run").
enum class RunMode {
    binhThuong = 0,
    chayVoiVa = 1,
    chayLenCauThang = 2,
    ChayNhanh = 3,
    chayZoomble = 4,
};

/// Idle poses (trigger "idie").
enum class IdieMode {
    binhThuong = 0,
    chao2Tay = 1,
    chi1tay = 2,
    nhayMua = 3,
    Chao1tayChonghong = 4,
    bitTai = 5,
    ngaiNgung = 6,
    chuanBiDanhNhau = 7,
    anMungChienThang = 8,
    zoombeAnThit = 9,
    buon = 10,
    leoLen = 11,
    banSung = 12,
};

/// Emotion icon kinds; each name is the name of a kind of the icon template.
enum class iConLoad {
    cuoi = 0,
    love = 1,
    loveone = 2,
    money = 3,
    buon = 4,
    votim = 5,
    cuoituoi = 6,
    met = 7,
    leluoi = 8,
    het = 9,
    tuc = 10,
    Read = 11,
    liec = 12,
    cuoito = 13,
    xe = 14,
    nomoney = 15,
    fa = 16,
    tucgian = 17,
    love1 = 18,
    hey = 19,
    hevemoney = 20,
    nheomat = 21,
    help = 22,
    Runbehind = 23,
    ok = 24,
    come = 25,
};

/// "Blend" of a walk pose; 0 for a value outside the table.
float WalkBlend(int mode);
/// "Blend" of a run pose; 0 for a value outside the table.
float RunBlend(int mode);
/// "Blend" of an idle pose; 0 for a value outside the table.
float IdieBlend(int mode);
/// The icon kind's name ("cuoi"); "" for a value outside 0..25.
const char* IconName(int kind);

class Playerlv3 : public Component, public ChoiceTarget {
  public:
    /// Rest local position of the animator's object.
    static constexpr Vec3 kAnimatorRest{0, -0.533f, 0.66f};

    // Fields, in declared order. Materials are names of shared materials.
    Ref<Animator> amin;                   ///< the character's animator
    std::string mtDie;                    ///< body material after death
    Ref<GameObject> post;                 ///< pusher, shown by OnPush / OnKick
    Ref<Transform> tagetPush;             ///< the point `post` follows while pushing
    bool isMainPlayer = false;            ///< pushing or kicking: a ball does not kill
    bool iskick = false;                  ///< set by OnKick: `post` follows `kickPost`
    Ref<GameObject> kickPost;             ///< the point `post` follows while kicking
    Ref<GameObject> icon;                 ///< the emotion icon, made by CreateIcon
    Ref<Transform> tagetIcon;             ///< the icon floats 0.4 above this point
    Ref<GameObject> vay;                  ///< skirt, shown by IsGirl
    std::string mtGirl;                   ///< girl material
    Ref<GameObject> choseUi;              ///< the choice marker over this character (empty: none)
    std::vector<Ref<GameObject>> body3D;  ///< 3D ragdoll bones; 0 is the root bone
    Ref<GameObject> RIP, nguc, mong, chanr, chanl, than;  ///< body-part meshes
    std::vector<Ref<GameObject>> box;                     ///< extra parts shown or hidden together
    Ref<Transform> poscheck;   ///< reference point: child 1 of the animator's object
    Ref<GameObject> rip;       ///< grave marker template
    std::string matBlue;       ///< blue-team body material
    float timecount = 0;       ///< kept for scenes; nothing reads it
    bool isfordie = true;      ///< true until the death hook has run
    bool isRagdoll3D = false;  ///< set by OnDieFocore3D: the bones move on their own
    Ref<GameObject> hp;        ///< destroyed 3 s after a 2D death

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    Ref<GameObject>& ChoseUi() override { return choseUi; }
    Transform* AnimatedBody() override;

    // ---- deaths ------------------------------------------------------------------------
    /// The death hook: runs once; records the first candidate death in Uimanager.dieObject.
    void Ondie();
    /// 2D death: hides the 3D model, shows the 2D ragdoll flung at (x, y) units/s.
    void OnDieFocore2D(float x, float y);
    /// 3D ragdoll death: freezes the pose, frees the bones, sets each bone's velocity (units/s).
    void OnDieFocore3D(float x, float y, float z);
    /// Sets the velocity of bone body3D[taget] (units/s).
    void OnDieFocore3DTaget(float x, float y, float z, int taget);
    /// Shows the hit effect (child 0 of the root bone) and destroys it after 4 s.
    void ShowDP3D();
    /// One limb of the 2D ragdoll, drawn from 1 to 9, comes loose.
    void OnTanXac();

    // ---- pushing and kicking -------------------------------------------------------------
    /// Turns towards `ball`, pushes it for 4 s (a ball does not kill meanwhile).
    void OnPush(GameObject* ball);
    /// Turns towards `obs` and kicks; the character stays safe from balls from then on.
    void OnKick(GameObject* obs);
    /// Ends the push: balls kill again.
    void OnDelay();

    // ---- poses and facing -----------------------------------------------------------
    void OnSitDown(bool isRight);
    void OnWaking(bool isRight);
    void Run(bool isRight);
    /// Faces right (yaw 90) or left (yaw -90).
    void Turn(bool isRight);
    /// Sets the animator object's yaw, degrees.
    void Turning(float angle);
    /// Clears pending triggers, walks in pose `mode` (a WalkMod).
    void OnWalkAnimation(int mode);
    /// Runs in pose `mode` (a RunMode); pending triggers stay.
    void OnRunAnimation(int mode);
    /// Clears pending triggers, stands in pose `mode` (an IdieMode).
    void OnIdieAnimation(int mode);
    /// Enables the animator with one of three idle poses drawn at random.
    void RandumAnimation();
    /// Clears every trigger parameter of `animator` (nullptr: nothing).
    static void ResetAllAnimatorTriggers(Animator* animator);

    // ---- looks ------------------------------------------------------------------------
    /// When set: girl material on body and legs, skirt shown, thigh colliders on; logs "dm".
    void IsGirl(bool isGirl);
    /// Gives the body mesh the material `material`.
    void ColorChange(const std::string& material);
    void SetIsBlue();
    /// Zombie material on the body; the `box` parts hidden.
    void IsZombie(const std::string& material);
    void SetBox(bool show);

    // ---- icons ------------------------------------------------------------------------
    /// Makes a copy of the template "icon" and keeps it in `icon`.
    void CreateIcon();
    /// Shows icon kind `kind` (an iConLoad), creating the icon first when there is none.
    void LoadIcon(int kind);
    /// Shows icon kind `kind` `loop` times, 0.3 s before each (start it as a routine).
    Routine LopIcon(int kind, int loop);

    // ---- positions -----------------------------------------------------------------
    /// Root to the animator object's x; the animator object back to its rest position.
    void BackPlayerToPosAmin();
    /// Root to the animator object's x and y; the animator object back to rest.
    void BackPlayerToPosAminXY();
    /// Pulls the animator object back to the root's z when it strayed more than 2 units.
    void FixPosition();
    /// Where the body is: the reference point while the animator poses it, the root bone once
    /// a 3D ragdoll death has freed the bones (the reference point stays with the frozen
    /// animator object and never falls).
    Vec3 BodyPoint() const;
    /// Puts the 2D ragdoll at the 3D model, 1 unit higher.
    void FixPosst2D();
    /// Puts `weapon` in the right hand and parents it to the hand bone.
    void TakeAxWeponRightHand(GameObject* weapon);
    /// Plays the sound director's "hit".
    void Ontouch();

    /// The body mesh (child 0 of child 0), nullptr when the layout lacks it.
    MeshRenderer* BodyMesh() const;

  private:
    // mtDie, loaded with the scene so that a death does not read it from file mid-level.
    std::shared_ptr<Material> dieMaterial_;

    void PlaceIcon();
    GameObject* Child(int index) const;
    void TurnTowards(GameObject* target);
    /// Shows the pusher `post` at `point` (where it stays put when there is none).
    void ShowPusherAt(const Transform* point);
    void ShowIcon(const char* name);
    void BackToRest(bool takeY);
};

}  // namespace pelmora
