#include "platform/sql/Transaction.h"

#include "platform/core/Console.h"

namespace platform::sql {

Transaction::Transaction(Connection& connection) : connection_(connection), lock_(connection.lock()) {
  connection_.exec("BEGIN");
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (const std::exception& e) {
    // SQLite may already have rolled back by itself (a full disk, an I/O
    // error); either way nothing of the transaction is kept.
    platform::Console::print(std::string("rollback failed: ") + e.what());
  }
}

void Transaction::commit() {
  connection_.exec("COMMIT");
  done_ = true;
}

}  // namespace platform::sql
