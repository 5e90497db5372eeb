// CrowdFighter: what every crowd fighter of the brawl levels does, whatever he fights with.
//
// It sits on a crowd character (with a Playerlv3) that a level script has set running towards
// the fight. Once its walk passes `taget` (give or take a margin drawn every frame from the
// scene's seeded random source, so a crowd does not stop in a line) it starts its strike,
// which a fighter class writes as `Acttack`, and then falls by its own hand: the death hook
// and a 3D ragdoll flung at a random velocity. Its death runs the normal death hook, so a
// crowd soldier becomes the level's registered death only when the scene gives it a choice
// marker.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;
class Playerlv3;

class CrowdFighter : public Component {
  public:
    Ref<Transform> taget;  ///< where the fight is
    Ref<Animator> ami;     ///< the character's animator, taken on the first frame
    bool call = true;      ///< still running towards the fight
    bool isBlack = false;  ///< comes from the left (runs right)
    int check = 0;         ///< drawn 0 or 1 when the fighter reaches the fight

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Start() override;
    void Update() override;

    /// The strike, then the fall (started when the fighter reaches the fight).
    virtual Routine Acttack() = 0;
    /// A fall without a strike, for scene events: 0.3 s later the fighter drops dead.
    Routine OnDie();

  protected:
    /// `reach`: the margin around `taget`.x where he stops, units; `goneAfterOnDie`: seconds
    /// from an OnDie fall to his object going away.
    CrowdFighter(float reach, float goneAfterOnDie)
        : reach_(reach), goneAfterOnDie_(goneAfterOnDie) {}

    /// The character the fighter sits on, nullptr when missing.
    Playerlv3* Body();
    /// The blow's sound: the first audio source in the fighter's object or below.
    void PlayBlow();
    /// Flings the ragdoll at a velocity drawn x in [-maxX, maxX], then y in [minY, maxY]
    /// (always drawn in that order, so a seed always gives the same fall).
    void Fling(Playerlv3* p, float maxX, float minY, float maxY) const;

  private:
    float reach_;
    float goneAfterOnDie_;
};

}  // namespace pelmora
