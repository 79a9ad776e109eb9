#include "platform/sql/ConnectionSetting.h"

#include <exception>

#include "platform/core/Console.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

namespace platform::sql {

ConnectionSetting::ConnectionSetting(Connection& db, std::string name, int64_t value)
    : db_(db), name_(std::move(name)) {
  auto st = db_.prepare("PRAGMA " + name_);
  previous_ = st.step() ? st.int64(0) : 0;
  db_.exec("PRAGMA " + name_ + " = " + std::to_string(value));
}

ConnectionSetting::~ConnectionSetting() {
  try {
    db_.exec("PRAGMA " + name_ + " = " + std::to_string(previous_));
  } catch (const std::exception& e) {
    Console::print(name_ + " not restored: " + e.what());
  }
}

}  // namespace platform::sql
