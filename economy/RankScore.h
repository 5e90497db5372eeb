// RankScore: the scores panel. Shows the best streak of each mode and the best IQ of the
// story and domino runs, and reports the same five numbers to five leaderboards once the
// player is signed in.
//
// Each IQ label has a child 0, a placeholder shown while that mode has no finished run (a
// stored IQ below 50). Reports wait until a sign-in of this panel has succeeded, then go out
// once, in a fixed order.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace pelmora {

/// The five leaderboard ids of one platform.
struct leaderboatId {
    std::string storyCombo;
    std::string phsicCombo;
    std::string luckyCombo;
    std::string storyIq;
    std::string phsicIq;
};

class RankScore : public Component {
  public:
    Ref<Text> storyCombo;    ///< "Story Combo: N" in the player's language
    Ref<Text> luckyCombo;    ///< "Lucky Combo: N"
    Ref<Text> physicsCombo;  ///< "Physics Combo: N"
    Ref<Text> storyIQ;       ///< "Story IQ: N"; child 0 is its placeholder
    Ref<Text> physicIQ;      ///< "Physic IQ: N"; child 0 is its placeholder
    leaderboatId androifId;  ///< ids of this build; empty: the setting "leaderboardIdsAndroid"
    leaderboatId IOSfId;     ///< ids of another platform ("leaderboardIdsIOS"); not read here

    bool isLog = false;  ///< the player is signed in

    void Fields(FieldVisitor& v) override;
    /// "LoadScore", "ShowLeaderboard".
    void Messages(MessageTable& t) override;
    void Awake() override;
    /// Rewrites the filled labels after a language change.
    void LateUpdate() override;

    /// Fills the panel, then signs in and reports.
    void LoadScore();
    /// Opens the leaderboard screen.
    void ShowLeaderboard();
    /// Reports one score; logs the outcome and the score.
    void ReportScore(int score, const std::string& leaderboardID);

  private:
    /// Writes the streak and IQ labels from the string table and the stored bests.
    void FillTexts();
    Routine ReportAll();

    bool filled_ = false;         ///< LoadScore has written the labels
    unsigned filledVersion_ = 0;  ///< language version the labels were written in
};

}  // namespace pelmora
