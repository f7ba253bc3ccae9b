#include "schema.h"

#include <string>

#include "connection_pool.h"
#include "secrets.h"

namespace dl {

namespace {

// The first layout. `{id}` is the dialect's auto-numbered key.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE users (
  id {id},
  username TEXT NOT NULL,
  username_key TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0,
  installation_gift_claimed INTEGER NOT NULL DEFAULT 0,
  daily_gift_day TEXT,
  created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE codes (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  tries_left INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX codes_user ON codes(user_id, purpose);
CREATE TABLE items (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL,
  destroy1_blocks BIGINT NOT NULL DEFAULT 0,
  remove1_columns BIGINT NOT NULL DEFAULT 0,
  remove3_line BIGINT NOT NULL DEFAULT 0,
  coin BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, game_id)
);
CREATE TABLE scores (
  id {id},
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL,
  day TEXT NOT NULL,
  score BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX scores_user_day ON scores(user_id, game_id, day);
CREATE TABLE daily_best (
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL,
  day TEXT NOT NULL,
  score BIGINT NOT NULL,
  score_id BIGINT NOT NULL,
  PRIMARY KEY (user_id, game_id, day)
);
CREATE INDEX daily_best_board ON daily_best(game_id, day, score DESC, score_id);
CREATE TABLE rate_limits (
  bucket TEXT PRIMARY KEY,
  window_start BIGINT NOT NULL,
  hits INTEGER NOT NULL
);
)sql";

std::string ForDialect(std::string sql, const std::string& dialect) {
    const std::string id =
        dialect == "postgresql" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    for (size_t at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}", at)) {
        sql.replace(at, 4, id);
    }
    return sql;
}

// Mails waiting to go out, sealed with the server's key (they hold codes).
constexpr const char* kVersion3 = R"sql(
CREATE TABLE mail_queue (
  id {id},
  sealed TEXT NOT NULL,
  next_try_at BIGINT NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX mail_queue_due ON mail_queue(next_try_at);
)sql";

// A counter per game and day, raised whenever a score changes that day's board.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE board_versions (
  game_id INTEGER NOT NULL,
  day TEXT NOT NULL,
  version BIGINT NOT NULL,
  PRIMARY KEY (game_id, day)
);
)sql";

// Scores the server has replayed, and the rounds it has issued seeds for.
constexpr const char* kVersion5 = R"sql(
ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;
ALTER TABLE daily_best ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;
CREATE TABLE rounds (
  id TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL,
  seed TEXT NOT NULL,
  coins BIGINT NOT NULL,
  issued_at BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX rounds_user ON rounds(user_id, used);
CREATE INDEX rounds_issued ON rounds(issued_at);
)sql";

}  // namespace

void Schema::Migrate(SqlConnection& conn) {
    SqlTransaction tx(conn);
    if (conn.Dialect() == "postgresql") {
        // Instances that start together take turns; SQLite's write lock does the same.
        conn.Run("SELECT pg_advisory_xact_lock(20240501)", {});
    }
    conn.RunScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto rows = conn.Run("SELECT version FROM schema_version", {});
    int version = 0;
    if (rows.empty()) {
        conn.Run("INSERT INTO schema_version (version) VALUES (0)", {});
    } else if (rows[0][0]) {
        version = std::stoi(*rows[0][0]);
    }
    if (version > kVersion) {
        throw SqlError("the database was made by a newer server (layout " +
                       std::to_string(version) + ")");
    }
    if (version < 1) conn.RunScript(ForDialect(kVersion1, conn.Dialect()));
    if (version >= 1 && version < 2) {
        // Codes were kept as a bare hash of six digits, which a copy of the database gives away;
        // they are rehashed with the server's key.
        for (const SqlRow& row : conn.Run("SELECT id, user_id, code_hash FROM codes", {})) {
            conn.Run(
                "UPDATE codes SET code_hash = $2 WHERE id = $1",
                {std::stoll(*row[0]), Secrets::KeyedHash(*row[1] + ":" + row[2].value_or(""))});
        }
    }
    if (version < 3) conn.RunScript(ForDialect(kVersion3, conn.Dialect()));
    if (version < 4) conn.RunScript(ForDialect(kVersion4, conn.Dialect()));
    if (version < 5) conn.RunScript(ForDialect(kVersion5, conn.Dialect()));
    // Later layouts add their steps here, each guarded by the version it upgrades from.
    // What the instances must agree on (see service_identity.h); older servers leave it alone.
    conn.RunScript(
        "CREATE TABLE IF NOT EXISTS service_settings (name TEXT PRIMARY KEY, value TEXT NOT "
        "NULL)");
    // A new database keeps only verified scores; one made before scores were verified goes on
    // showing the older clients' scores, marked (see docs/verified-scores.md).
    if (version < 5) {
        conn.Run(
            "INSERT INTO service_settings (name, value) VALUES ('unverified_scores', $1) "
            "ON CONFLICT DO NOTHING",
            {std::string(version == 0 ? "refuse" : "mark")});
    }
    conn.Run("UPDATE schema_version SET version = $1", {std::int64_t{kVersion}});
    tx.Commit();
}

}  // namespace dl
