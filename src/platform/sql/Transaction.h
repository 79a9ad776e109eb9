#pragma once

#include "platform/sql/Connection.h"

namespace platform::sql {

// One transaction on a connection, as a scope: the constructor takes the
// connection's lock and begins; `commit()` makes the changes last; leaving the
// scope without a commit (an exception, an early return) rolls them back.
// The lock is held until the object goes, so no other thread's statement runs
// inside the transaction. Lives on the stack of the thread that made it.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& connection_;
  Connection::Lock lock_;
  bool done_ = false;
};

}  // namespace platform::sql
