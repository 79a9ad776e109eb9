#pragma once

#include <cstdint>
#include <string>

namespace platform::sql {

class Connection;

// Sets one of SQLite's connection settings (a pragma with an integer value)
// for a scope, and back to what it was when the scope ends. The caller holds
// the connection's lock for the scope, so no other thread's statement runs
// with it. `name` is a fixed pragma name of the caller's, never outside input.
// Lives on the caller's stack.
class ConnectionSetting {
 public:
  ConnectionSetting(Connection& db, std::string name, int64_t value);
  // A setting that cannot be put back is said on the console (nothing throws
  // out of the end of a scope).
  ~ConnectionSetting();
  ConnectionSetting(const ConnectionSetting&) = delete;
  ConnectionSetting& operator=(const ConnectionSetting&) = delete;

 private:
  Connection& db_;
  std::string name_;
  int64_t previous_ = 0;
};

}  // namespace platform::sql
