#include "platform/sql/Transaction.h"

#include "platform/core/Console.h"

namespace platform::sql {

Transaction::Transaction(Connection& connection) : connection_(connection), lock_(connection.lock()) {
  connection_.exec("BEGIN");
}

Transaction::~Transaction() {
  // SQLite ends a transaction by itself after some failures (a full disk, an
  // I/O error, a failed commit of that kind): nothing is left to roll back.
  if (done_ || !connection_.inTransaction()) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (const std::exception& e) {
    platform::Console::print(std::string("rollback failed: ") + e.what());
  }
}

void Transaction::commit() {
  connection_.exec("COMMIT");
  done_ = true;
}

}  // namespace platform::sql
