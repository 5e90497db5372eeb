// leaderboards.cpp - the local leaderboard service on SQLite.
#include "platform/leaderboards.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/sqlite_db.h"

namespace pelmora {
namespace {

// Each statement creates its table only when it is missing, so running the schema at every open
// leaves existing scores alone. The primary key of best is the pair the upsert in ReportScore
// conflicts on, and seq gives the report history its order.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS boards (id TEXT PRIMARY KEY);"
    "CREATE TABLE IF NOT EXISTS best (board TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, PRIMARY KEY (board, player));"
    "CREATE TABLE IF NOT EXISTS reports (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL);";

// Holds the service as a system of the engine, so that a second Get() finds the same instance, and
// its open database, by type.
class LeaderboardSystem : public EngineSystem {
  public:
    explicit LeaderboardSystem(Engine& engine)
        : service(engine, engine.data().Path("leaderboards.db")) {}
    LocalLeaderboardService service;
};

}  // namespace

LocalLeaderboardService& LocalLeaderboardService::Get(Engine& engine) {
    auto* system = engine.GetSystem<LeaderboardSystem>();
    if (!system) system = engine.AddSystem(std::make_unique<LeaderboardSystem>(engine));
    return system->service;
}

LocalLeaderboardService::LocalLeaderboardService(Engine& engine, const std::string& path)
    : engine_(engine) {
    player_ = engine.settings().GetString("leaderboardPlayer", "Player");
    std::string error;
    db_ = path.empty() ? nullptr : SqliteDb::Open(path, &error);
    // A database whose tables cannot be created is dropped again, so a non-null db_ also means
    // that the schema is in place.
    if (db_ && !db_->Exec(kSchema, &error)) db_.reset();
    if (!db_)
        engine.log().Error("Leaderboards unavailable: " +
                           (error.empty() ? std::string("no database path") : error));
}

LocalLeaderboardService::~LocalLeaderboardService() = default;

void LocalLeaderboardService::Authenticate(std::function<void(bool)> done) {
    bool ok = db_ && engine_.settings().GetBool("leaderboardSignInSucceeds", true);
    // A later sign-in that fails leaves an earlier success standing.
    if (ok) authenticated_ = true;
    engine_.Defer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

// Writes the board, the best score and the history row in one transaction, so a step that fails
// takes the earlier ones back with it. Each step runs only while `ok` still holds, and `error`
// keeps the reason for the log.
void LocalLeaderboardService::ReportScore(int64_t score, const std::string& boardId,
                                          std::function<void(bool)> done) {
    bool ok = false;
    if (db_ && authenticated_ && !boardId.empty()) {
        std::string error;
        ok = db_->Exec("BEGIN", &error);
        auto board =
            ok ? db_->Prepare("INSERT OR IGNORE INTO boards (id) VALUES (?)", &error) : nullptr;
        if (board) {
            board->Bind(1, boardId).Step();
            ok = board->ok();
        } else {
            ok = false;
        }
        if (ok) {
            // The upsert keeps the higher score: with 500 stored, a report of 300 leaves 500 and a
            // report of 700 makes it 700.
            auto best = db_->Prepare(
                "INSERT INTO best (board, player, score) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (board, player) DO UPDATE SET score = max(score, excluded.score)",
                &error);
            // The comma runs Step() first and then reads ok(), so the result is that of the
            // executed statement. A statement that could not be prepared is null and ends the
            // expression before either.
            ok =
                best && (best->Bind(1, boardId).Bind(2, player_).Bind(3, score).Step(), best->ok());
        }
        if (ok) {
            // The history takes this report even when it did not beat the best score.
            auto report = db_->Prepare(
                "INSERT INTO reports (board, player, score, time) VALUES (?, ?, ?, ?)", &error);
            ok = report && (report->Bind(1, boardId)
                                .Bind(2, player_)
                                .Bind(3, score)
                                .Bind(4, engine_.device().Now().UnixSeconds())
                                .Step(),
                            report->ok());
        }
        if (ok) ok = db_->Exec("COMMIT", &error);
        if (!ok) {
            // A COMMIT that fails can leave the transaction open, and the next BEGIN would then
            // fail inside it. `error` is not passed here, so the log line still gives the reason
            // of the step that failed.
            db_->Exec("ROLLBACK");
            engine_.log().Error("Leaderboards: report to " + boardId + " failed: " + error);
        }
    }
    engine_.Defer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void LocalLeaderboardService::ShowLeaderboardUI() {
    screenShowing_ = true;
    for (const LeaderboardRow& row : Rows())
        engine_.log().Info("Leaderboard " + row.boardId + " #" + std::to_string(row.rank) + " " +
                           row.player + " " + std::to_string(row.score));
}

std::vector<LeaderboardRow> LocalLeaderboardService::Rows() const {
    std::vector<LeaderboardRow> rows;
    if (!db_) return rows;
    // A rank is one more than the number of strictly better scores on the same board, so ties
    // share a rank and the following one is skipped: 900, 700, 700, 500 rank 1, 2, 2, 4. Tied
    // players are listed by name.
    auto q = db_->Prepare(
        "SELECT board, player, score, "
        " (SELECT count(*) FROM best AS o WHERE o.board = b.board AND o.score > b.score) + 1 "
        "FROM best AS b ORDER BY board, score DESC, player");
    if (!q) return rows;
    while (q->Step()) rows.push_back({q->Text(0), q->Text(1), q->Int(2), int(q->Int(3))});
    return rows;
}

LeaderboardRow LocalLeaderboardService::PlayerRow(const std::string& boardId) const {
    // Stands as the answer when the loop finds no match. The key of best allows one row per board
    // and player, so at most one row replaces it.
    LeaderboardRow row{boardId, player_, 0, 0};
    for (const LeaderboardRow& r : Rows())
        if (r.boardId == boardId && r.player == player_) row = r;
    return row;
}

std::vector<LeaderboardReport> LocalLeaderboardService::Reports() const {
    std::vector<LeaderboardReport> out;
    if (!db_) return out;
    auto q = db_->Prepare("SELECT board, score FROM reports ORDER BY seq");
    if (!q) return out;
    while (q->Step()) out.push_back({q->Text(0), q->Int(1)});
    return out;
}

}  // namespace pelmora
