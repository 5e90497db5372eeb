// Managerlv: the level scene's bootstrap and the dispatch of Play to the level's script.
//
// When the scene is built it parses the level number from the scene name, counts the level in
// "Count_lv", draws the script variant and makes sure an interstitial is loading. OnPlay starts
// the row of LevelScripts() for (mode, level number); a level without a row starts nothing.
#pragma once

#include "platform/engine.h"
#include "seams/LevelFlow.h"
#include "state/ModChose.h"

namespace pelmora {

class Managerlv : public Component, public LevelManagerLink {
  public:
    /// The scene's manager, set when it is created.
    static Ref<Managerlv> instance;

    int ValueLevel = 0;  ///< the level number, from the scene name
    int scriptsts = 0;   ///< the script variant drawn for this scene; 0 without variants
    int countlv = 0;     ///< "Count_lv" after this scene's increment
    ModChose modChoseToTest = ModChose::story;  ///< the mode when the scene runs on its own
    int theScript = 0;                          ///< the variant when the scene runs on its own

    void Fields(FieldVisitor& v) override {
        v.Field("ValueLevel", ValueLevel);
        v.Field("scriptsts", scriptsts);
        v.Field("countlv", countlv);
        v.Field("modChoseToTest", modChoseToTest);
        v.Field("theScript", theScript);
    }
    void Awake() override;
    void OnDestroy() override;

    // LevelManagerLink: what characters and props read.
    int LevelNumber() const override { return ValueLevel; }
    int Variant() const override { return scriptsts; }

    /// Starts the level's script (the Play button, once per scene).
    void OnPlay();

    /// The variant draw of the level table for `level` (LevelScripts()): the drawn variant,
    /// or `current` for levels without one.
    static int DrawVariant(int level, int current, Random& random);
    /// The level number at the end of `sceneName` after `prefixLength` characters; false when
    /// that text is not a plain decimal number.
    static bool ParseLevelNumber(const std::string& sceneName, size_t prefixLength, int* out);
};

}  // namespace pelmora
