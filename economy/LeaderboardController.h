// LeaderboardController: signs in at start when the device is online and submits the two
// fixed boards "STR_BEST" and "DM_BEST"; also opens the leaderboard screen.
//
// Online means the connection test succeeded: one GET of the setting "connectionTestUrl"
// answered with a 2xx status (on a worker thread, polled each frame). With the setting empty
// no request is sent and the device's network reachability decides. Offline nothing happens.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/http.h"

namespace pelmora {

class LeaderboardController : public Component {
  public:
    static Ref<LeaderboardController> instance;
    static constexpr const char* kStoryBoard = "STR_BEST";
    static constexpr const char* kDominoBoard = "DM_BEST";

    /// Result of the connection test: unknown until it ends.
    enum class Connection { Testing, Online, Offline };
    Connection connection = Connection::Testing;

    /// "showLeaderBoardsUI".
    void Messages(MessageTable& t) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Opens the leaderboard screen, then submits the two scores.
    void showLeaderBoardsUI();
    /// Reports `level` to "STR_BEST"; the result is ignored.
    void SubmitStory(int level);
    /// Reports `score` to "DM_BEST"; the result is ignored.
    void SubmitDomino(int score);

  private:
    void OnConnection(bool online);
    void SubmitBoth();

    std::unique_ptr<HttpRequestWorker> test_;
};

}  // namespace pelmora
