/*
 * Gathers the stage component classes and adds each one to the registry under a string equal to
 * its class name. RegisterStageComponents does this in one straight run of calls, with no
 * condition or state beyond the registry passed in. Add takes the class as a template argument, so
 * a new component needs its header included here as well as its own call.
 */
#include "seams/GameComponents.h"
#include "stage/PlayerTroll.h"
#include "stage/Playerlv3.h"
#include "stage/Zombie.h"

// Emotion icons, camera rig and sound director.
#include "stage/AudioVisualizer.h"
#include "stage/CamCheck.h"
#include "stage/CamMoveMain.h"
#include "stage/CameraManager.h"
#include "stage/CarSound.h"
#include "stage/CheckCamMove.h"
#include "stage/Dominosond.h"
#include "stage/Icon.h"
#include "stage/Messenger.h"
#include "stage/SoccorSound.h"
#include "stage/Sound.h"
#include "stage/SoundManager.h"
#include "stage/ballSound.h"

// Gunfight and melee actors, props and hazards.
#include "stage/AnimationCheck.h"
#include "stage/AnimatorCheck.h"
#include "stage/Ax2D.h"
#include "stage/B41Gun.h"
#include "stage/BackTaget.h"
#include "stage/Balance.h"
#include "stage/BallCheckSC5Lv4.h"
#include "stage/BallFall.h"
#include "stage/Balloons.h"
#include "stage/Bapbenh.h"
#include "stage/BollCheckOnMain.h"
#include "stage/Boxing.h"
#include "stage/Bullet.h"
#include "stage/CaoliderCheckLevel20.h"
#include "stage/CheckBallStop.h"
#include "stage/Cicle.h"
#include "stage/Cranes.h"
#include "stage/Die2D.h"
#include "stage/Enamy.h"
#include "stage/EnamyIK.h"
#include "stage/Fan.h"
#include "stage/GetGun.h"
#include "stage/Gun2D.h"
#include "stage/GunVacVai.h"
#include "stage/IsKickCheck.h"
#include "stage/JohnRotay.h"
#include "stage/JumpCheck.h"
#include "stage/KickCheck.h"
#include "stage/KillEnamy2D.h"
#include "stage/MOVE.h"
#include "stage/MotoTagett.h"
#include "stage/NewBehaviourScript.h"
#include "stage/PlayerIdie.h"
#include "stage/PlayerNogun.h"
#include "stage/PlayerShoot.h"
#include "stage/PlayertagetCheckColider.h"
#include "stage/QuanDanhNhau.h"
#include "stage/QuanDanhNhauCamGay.h"
#include "stage/QuanSo.h"
#include "stage/RobAB.h"
#include "stage/Rope.h"
#include "stage/RopeAx.h"
#include "stage/RopeAxControll.h"
#include "stage/Ropeball.h"
#include "stage/RotayBall.h"
#include "stage/Saw.h"
#include "stage/SawChild.h"
#include "stage/SetPosition.h"
#include "stage/Shoot.h"
#include "stage/TNT.h"
#include "stage/ThangBang.h"
#include "stage/Thangmay.h"
#include "stage/TriggerCheck.h"
#include "stage/cccc.h"
#include "stage/gghfhf.h"
#include "stage/takePhone.h"

namespace pelmora {

// The registry belongs to the caller and is filled by reference. Each string is a literal separate
// from the class beside it: renaming a class does not change its string, and a misspelt string
// still compiles.
void RegisterStageComponents(ComponentRegistry& registry) {
    // Characters: the controller, the story-51 walker and the troll-level marker.
    registry.Add<Playerlv3>("Playerlv3");
    registry.Add<Zombie>("Zombie");
    registry.Add<PlayerTroll>("PlayerTroll");

    // Emotion icons and the phone-message opening.
    registry.Add<Icon>("Icon");
    registry.Add<Messenger>("Messenger");
    // The camera rig and its followers.
    registry.Add<CameraManager>("CameraManager");
    registry.Add<CamMoveMain>("CamMoveMain");
    registry.Add<CheckCamMove>("CheckCamMove");
    registry.Add<CamCheck>("CamCheck");
    // The sound director and the sound triggers.
    registry.Add<SoundManager>("SoundManager");
    registry.Add<Dominosond>("Dominosond");
    registry.Add<CarSound>("CarSound");
    // SoccorSound works without the sound director: it plays the source found on the axe that hit
    // it.
    registry.Add<SoccorSound>("SoccorSound");
    registry.Add<AudioVisualizer>("AudioVisualizer");
    // Sound overrides nothing, so an object carrying it behaves as before; it is registered like
    // the others so that it has a name here too.
    registry.Add<Sound>("Sound");
    registry.Add<ballSound>("ballSound");

    // Gunfight and melee actors: shooters, bullets, targets and contact killers.
    registry.Add<Enamy>("Enamy");
    // SetPosition has its own OnDie message and death record, and it looks up the duel link every
    // frame to decide how firmly to hold its mark.
    registry.Add<SetPosition>("SetPosition");
    registry.Add<EnamyIK>("EnamyIK");
    registry.Add<GetGun>("GetGun");
    registry.Add<Bullet>("Bullet");
    registry.Add<PlayerShoot>("PlayerShoot");
    registry.Add<PlayerIdie>("PlayerIdie");
    registry.Add<PlayerNogun>("PlayerNogun");
    // Shoot has no per-frame work; a bullet appears only when OnShoot is sent or called.
    registry.Add<Shoot>("Shoot");
    registry.Add<Gun2D>("Gun2D");
    registry.Add<Ax2D>("Ax2D");
    registry.Add<KillEnamy2D>("KillEnamy2D");
    registry.Add<Die2D>("Die2D");
    registry.Add<GunVacVai>("GunVacVai");
    registry.Add<AnimatorCheck>("AnimatorCheck");
    registry.Add<AnimationCheck>("AnimationCheck");
    registry.Add<B41Gun>("B41Gun");
    // Props and hazards: bomb, ropes, saws, glove, beam, balloons, fans and kick helpers.
    registry.Add<TNT>("TNT");
    // One Rope on the parent object handles the whole chain, because it collects its segments from
    // the children.
    registry.Add<Rope>("Rope");
    // RopeAx draws the rope and kills, while RopeAxControll only releases the axe. Neither holds a
    // reference to the other.
    registry.Add<RopeAx>("RopeAx");
    registry.Add<RopeAxControll>("RopeAxControll");
    // Saw reacts to any collision, SawChild only to objects tagged Player. Each keeps its own `so`
    // flag, so one having sounded does not silence the other.
    registry.Add<Saw>("Saw");
    registry.Add<SawChild>("SawChild");
    registry.Add<Boxing>("Boxing");
    registry.Add<Balance>("Balance");
    registry.Add<Balloons>("Balloons");
    registry.Add<Fan>("Fan");
    registry.Add<Cranes>("Cranes");
    registry.Add<ThangBang>("ThangBang");
    // RobAB and Ropeball both draw through DrawLineBetween; Ropeball also lets its ball go on the
    // first trigger touch.
    registry.Add<RobAB>("RobAB");
    registry.Add<Ropeball>("Ropeball");
    registry.Add<Thangmay>("Thangmay");
    registry.Add<Cicle>("Cicle");
    // RotayBall clears isKickBall on its first frame, so a value saved in the scene does not last,
    // whereas isKickBallDie keeps its loaded value.
    registry.Add<RotayBall>("RotayBall");
    registry.Add<KickCheck>("KickCheck");
    registry.Add<IsKickCheck>("IsKickCheck");
    registry.Add<JumpCheck>("JumpCheck");
    registry.Add<TriggerCheck>("TriggerCheck");
    registry.Add<BallCheckSC5Lv4>("BallCheckSC5Lv4");
    registry.Add<CheckBallStop>("CheckBallStop");
    registry.Add<BollCheckOnMain>("BollCheckOnMain");
    registry.Add<CaoliderCheckLevel20>("CaoliderCheckLevel20");
    registry.Add<PlayertagetCheckColider>("PlayertagetCheckColider");
    registry.Add<MotoTagett>("MotoTagett");
    registry.Add<BackTaget>("BackTaget");
    registry.Add<QuanDanhNhau>("QuanDanhNhau");
    registry.Add<QuanDanhNhauCamGay>("QuanDanhNhauCamGay");
    // QuanSo falls by how far he has walked rather than by contact, so he depends on his `tageDie`
    // reference.
    registry.Add<QuanSo>("QuanSo");
    registry.Add<Bapbenh>("Bapbenh");
    registry.Add<takePhone>("takePhone");
    registry.Add<MOVE>("MOVE");
    registry.Add<BallFall>("BallFall");
    registry.Add<JohnRotay>("JohnRotay");
    // Lower-case class names are registered letter for letter, just like the capitalised ones.
    registry.Add<cccc>("cccc");
    registry.Add<gghfhf>("gghfhf");
    registry.Add<NewBehaviourScript>("NewBehaviourScript");
}

}  // namespace pelmora
