#pragma once

#include <optional>

#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"

namespace data {

// One read transaction around the many small statements of one operation
// (rows looked up one by one): SQLite then takes its file lock and checks
// the file once for all of them, instead of once per statement. Inside a
// transaction of the caller's own thread it adds nothing. Holds the
// connection's lock while it lives; on the stack of the reading thread.
class ReadTransaction {
 public:
  explicit ReadTransaction(platform::sql::Connection& db) : lock_(db.lock()) {
    if (!db.inTransaction()) tx_.emplace(db);
  }
  // Ends the transaction once the statements are done (leaving the scope
  // without it ends it all the same).
  void end() {
    if (tx_) tx_->commit();
    tx_.reset();
  }

 private:
  platform::sql::Connection::Lock lock_;
  std::optional<platform::sql::Transaction> tx_;
};

}  // namespace data
