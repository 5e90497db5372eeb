/*
 * Runs a connection test at start and leads its result to the leaderboard service. Start either
 * decides at once or hands a request to a worker, which Update polls; both ways end in
 * OnConnection, which signs in and then submits the stored bests. Opening the leaderboard screen
 * submits them again, whatever the test said.
 */
#include "economy/LeaderboardController.h"

#include "platform/device.h"
#include "platform/leaderboards.h"
#include "platform/prefs.h"
#include "state/PrefsKeys.h"

namespace pelmora {

Ref<LeaderboardController> LeaderboardController::instance;

void LeaderboardController::Messages(MessageTable& t) {
    t.On("showLeaderBoardsUI", [this] { showLeaderBoardsUI(); });
}

void LeaderboardController::Awake() {
    instance = this;
}

void LeaderboardController::OnDestroy() {
    // Another instance may have taken over in its Awake; only the current one clears the pointer.
    if (instance == this) instance = nullptr;
}

void LeaderboardController::Start() {
    std::string url = engine().settings().GetString("connectionTestUrl", "");
    if (url.empty() || !engine().device().IsNetworkReachable()) {
        // No address to try, or no interface up: the device's own answer decides.
        OnConnection(url.empty() && engine().device().IsNetworkReachable());
        return;
    }
    test_ = std::make_unique<HttpRequestWorker>();
    HttpOptions options;
    options.maxBodyBytes = 1024 * 1024;  // the answer is only checked, never read
    test_->Start(url, options);
}

void LeaderboardController::Update() {
    if (!test_) return;
    if (std::optional<HttpResult> r = test_->Poll()) {
        if (!r->ok) log().Info("Connection test failed: " + r->error);
        // Dropping the worker first makes later Updates return early, so one test reports one
        // result.
        test_.reset();
        OnConnection(r->ok);
    }
}

void LeaderboardController::OnConnection(bool online) {
    connection = online ? Connection::Online : Connection::Offline;
    if (!online) return;
    // The answer may come after this component is gone, so the callback holds a Ref and tests it.
    Ref<LeaderboardController> self(this);
    LocalLeaderboardService::Get(engine()).Authenticate([self](bool) {
        if (self) self->SubmitBoth();
    });
}

void LeaderboardController::SubmitBoth() {
    PrefsStore& prefs = engine().prefs();
    SubmitStory(prefs.GetInt(PrefsKeys::MAX_COMBO_STORY));
    SubmitDomino(prefs.GetInt(PrefsKeys::MAX_COMBO_DOMINO));
}

void LeaderboardController::showLeaderBoardsUI() {
    LocalLeaderboardService::Get(engine()).ShowLeaderboardUI();
    SubmitBoth();
}

void LeaderboardController::SubmitStory(int level) {
    LocalLeaderboardService::Get(engine()).ReportScore(level, kStoryBoard, nullptr);
}

void LeaderboardController::SubmitDomino(int score) {
    LocalLeaderboardService::Get(engine()).ReportScore(score, kDominoBoard, nullptr);
}

}  // namespace pelmora
