// leaderboards.h - a local social leaderboard service: sign-in of the local player, scores
// reported to boards by id, and a leaderboard screen.
//
// Boards and scores live in a SQLite database of their own, "leaderboards.db" in the app's
// data folder. Each report is kept in order (the report history) and the player's best score
// of each board is what ranks. Answers (sign-in, report) reach their callbacks on the frame
// loop through the engine's deferred calls, never inside the call that asked.
//
// Settings: "leaderboardSignInSucceeds" (default true: sign-in works; false: it fails),
// "leaderboardPlayer" (the local player's name, default "Player").
//
// Limitations: one local player; no friends or time windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {

class Engine;
class SqliteDb;

/// One row of a board as the leaderboard screen shows it.
struct LeaderboardRow {
    std::string boardId;
    std::string player;
    int64_t score = 0;
    int rank = 0;  ///< 1 is the best score of the board
};

/// One report as it arrived.
struct LeaderboardReport {
    std::string boardId;
    int64_t score = 0;
};

class LocalLeaderboardService {
  public:
    /// The service of `engine`, its database opened on first use.
    static LocalLeaderboardService& Get(Engine& engine);

    /// A service on the database at `path`; an unopenable file leaves it unavailable
    /// (every sign-in and report fails, with the reason logged).
    LocalLeaderboardService(Engine& engine, const std::string& path);
    ~LocalLeaderboardService();

    /// True when the database is open.
    bool available() const { return db_ != nullptr; }
    /// Signs the local player in; `done(success)` on the frame loop.
    void Authenticate(std::function<void(bool success)> done);
    bool IsAuthenticated() const { return authenticated_; }
    /// Reports `score` to board `boardId`; `done(success)` on the frame loop. Fails when not
    /// signed in, for an empty board id, or when the database write fails.
    void ReportScore(int64_t score, const std::string& boardId,
                     std::function<void(bool success)> done);

    /// Opens the leaderboard screen (a window front end draws Rows()).
    void ShowLeaderboardUI();
    bool ScreenShowing() const { return screenShowing_; }
    void CloseLeaderboardUI() { screenShowing_ = false; }
    /// Every board's rows, boards by id, best first.
    std::vector<LeaderboardRow> Rows() const;
    /// The local player's row of `boardId`; rank 0 when the player has no score there.
    LeaderboardRow PlayerRow(const std::string& boardId) const;
    /// Every report accepted, oldest first.
    std::vector<LeaderboardReport> Reports() const;

  private:
    Engine& engine_;
    std::unique_ptr<SqliteDb> db_;
    std::string player_;
    bool authenticated_ = false;
    bool screenShowing_ = false;
};

}  // namespace pelmora
