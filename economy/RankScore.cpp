/*
 * Fills the scores panel from the stored bests and reports the same figures once signed in. Awake
 * settles the leaderboard ids, and LoadScore then writes the labels, starts ReportAll and asks for
 * the sign-in. The two halves meet in isLog: the sign-in callback sets it and ReportAll waits for
 * it. FillTexts also records the language version it used, which LateUpdate compares to know when
 * the captions must be written again.
 */
#include "economy/RankScore.h"

#include "locale/Localization.h"
#include "platform/leaderboards.h"
#include "platform/prefs.h"
#include "state/PrefsKeys.h"

namespace pelmora {
namespace {

// Reads the ids from a JSON object in the settings. A missing setting or one that is not an object
// gives five empty ids, and a missing or non-string entry leaves just its own id empty.
leaderboatId IdsFromSettings(Engine& engine, const char* setting) {
    leaderboatId ids;
    const nlohmann::json* v = engine.settings().Get(setting);
    if (!v || !v->is_object()) return ids;
    auto take = [&](const char* name, std::string& field) {
        auto it = v->find(name);
        if (it != v->end() && it->is_string()) field = it->get<std::string>();
    };
    take("storyCombo", ids.storyCombo);
    take("phsicCombo", ids.phsicCombo);
    take("luckyCombo", ids.luckyCombo);
    take("storyIq", ids.storyIq);
    take("phsicIq", ids.phsicIq);
    return ids;
}

// True only when all five ids are empty; a single filled one makes the set count as given.
bool Empty(const leaderboatId& ids) {
    return ids.storyCombo.empty() && ids.phsicCombo.empty() && ids.luckyCombo.empty() &&
           ids.storyIq.empty() && ids.phsicIq.empty();
}

void SetText(Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}

/// Shows or hides child 0 (the placeholder) of a label.
void ShowPlaceholder(Ref<Text>& label, bool show) {
    if (!label) return;
    if (Transform* child = label->transform().GetChild(0)) child->gameObject().SetActive(show);
}

}  // namespace

void RankScore::Fields(FieldVisitor& v) {
    v.Field("storyCombo", storyCombo);
    v.Field("luckyCombo", luckyCombo);
    v.Field("physicsCombo", physicsCombo);
    v.Field("storyIQ", storyIQ);
    v.Field("physicIQ", physicIQ);
    // The ids sit in nested structs, so each is exposed as a field of its own under a dotted name.
    v.Field("androifId.storyCombo", androifId.storyCombo);
    v.Field("androifId.phsicCombo", androifId.phsicCombo);
    v.Field("androifId.luckyCombo", androifId.luckyCombo);
    v.Field("androifId.storyIq", androifId.storyIq);
    v.Field("androifId.phsicIq", androifId.phsicIq);
    v.Field("IOSfId.storyCombo", IOSfId.storyCombo);
    v.Field("IOSfId.phsicCombo", IOSfId.phsicCombo);
    v.Field("IOSfId.luckyCombo", IOSfId.luckyCombo);
    v.Field("IOSfId.storyIq", IOSfId.storyIq);
    v.Field("IOSfId.phsicIq", IOSfId.phsicIq);
}

void RankScore::Messages(MessageTable& t) {
    t.On("LoadScore", [this] { LoadScore(); });
    t.On("ShowLeaderboard", [this] { ShowLeaderboard(); });
}

void RankScore::Awake() {
    // Ids already set on the component win as a whole: with even one of them filled, the settings
    // are not consulted and the others stay empty.
    if (Empty(androifId)) androifId = IdsFromSettings(engine(), "leaderboardIdsAndroid");
    if (Empty(IOSfId)) IOSfId = IdsFromSettings(engine(), "leaderboardIdsIOS");
}

void RankScore::LateUpdate() {
    // A language picked while the panel is open: LocalizedText on the streak labels has just
    // put back the bare caption, so write the captions with their figures again.
    if (filled_ && Localization::Of(engine()).version() != filledVersion_) FillTexts();
}

void RankScore::FillTexts() {
    Localization& texts = Localization::Of(engine());
    filled_ = true;
    // Recorded on each fill, so that LateUpdate rewrites the labels once per language change and
    // not every frame.
    filledVersion_ = texts.version();
    PrefsStore& prefs = engine().prefs();
    auto streak = [&](WordIDs caption, const char* key) {
        return texts.Text(caption) + std::to_string(prefs.GetInt(key));
    };
    SetText(storyCombo, streak(WordIDs::BOARD_StoryCombo, PrefsKeys::COMBO));
    SetText(luckyCombo, streak(WordIDs::BOARD_LuckyCombo, PrefsKeys::COMBOtroll));
    SetText(physicsCombo, streak(WordIDs::BOARD_PhysicsCombo, PrefsKeys::COMBOdomino));

    struct IqLabel {
        const char* key;
        Ref<Text>* label;
        WordIDs caption;
    };
    // Both IQ labels follow the same rule, so they share one loop; the entry points at the Ref
    // member itself, which ShowPlaceholder and SetText take by reference.
    for (const IqLabel& iq :
         {IqLabel{PrefsKeys::story_Corect, &storyIQ, WordIDs::BOARD_StoryIQ},
          IqLabel{PrefsKeys::domino_Corect, &physicIQ, WordIDs::BOARD_PhysicIQ}}) {
        int value = prefs.GetInt(iq.key);
        // 50 or more: at least one run of that mode has been finished.
        if (value >= 50) {
            SetText(*iq.label, texts.Text(iq.caption) + std::to_string(value));
            ShowPlaceholder(*iq.label, false);
        } else {
            // The label's own text is left as it was; only the placeholder is switched on. A
            // stored 49 ends here, while 50 is written out.
            ShowPlaceholder(*iq.label, true);
        }
    }
}

void RankScore::LoadScore() {
    FillTexts();

    // Started before the sign-in is requested, which is harmless because the routine waits for
    // isLog. When an earlier call has already signed in, isLog is still true and the wait has
    // nothing to hold it back.
    StartRoutine(ReportAll());
    Ref<RankScore> self(this);
    LocalLeaderboardService::Get(engine()).Authenticate([self](bool success) {
        if (!self) return;
        // A failure leaves isLog as it is, so a routine still waiting for the first sign-in goes
        // on waiting and reports nothing.
        if (!success) {
            self->log().Info("Authentication failed");
            return;
        }
        self->log().Info("Authentication successful");
        self->isLog = true;
    });
}

Routine RankScore::ReportAll() {
    auto signedIn = [this] { return isLog; };
    co_await WaitUntil(signedIn);
    const leaderboatId& ids = androifId;
    // The scores are read after the wait, so what goes out is the bests stored at that moment, not
    // those shown when the panel was filled.
    PrefsStore& prefs = engine().prefs();
    ReportScore(prefs.GetInt(PrefsKeys::COMBO), ids.storyCombo);
    ReportScore(prefs.GetInt(PrefsKeys::COMBOtroll), ids.luckyCombo);
    ReportScore(prefs.GetInt(PrefsKeys::COMBOdomino), ids.phsicCombo);
    ReportScore(prefs.GetInt(PrefsKeys::story_Corect), ids.storyIq);
    ReportScore(prefs.GetInt(PrefsKeys::domino_Corect), ids.phsicIq);
}

void RankScore::ReportScore(int score, const std::string& leaderboardID) {
    // The outcome may arrive after the panel is destroyed; the Ref lets the callback drop it. The
    // score is captured by value for the log.
    Ref<RankScore> self(this);
    LocalLeaderboardService::Get(engine()).ReportScore(
        score, leaderboardID, [self, score](bool success) {
            if (!self) return;
            self->log().Info(success ? "Reported score successfully" : "Failed to report score");
            self->log().Info("New Score:" + std::to_string(score));
        });
}

void RankScore::ShowLeaderboard() {
    LocalLeaderboardService::Get(engine()).ShowLeaderboardUI();
}

}  // namespace pelmora
