#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Console.h"

namespace platform::sql {

// Runs a database operation at a manager's boundary: a failure (a thrown SQL
// error) becomes one console line "<operation> failed: <reason>" and the empty
// result (a value-initialised one), so nothing throws past the manager.
template <class F>
auto attempt(std::string_view operation, F&& body) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  try {
    return std::forward<F>(body)();
  } catch (const std::exception& e) {
    platform::Console::print(std::string(operation) + " failed: " + e.what());
  } catch (...) {
    platform::Console::print(std::string(operation) + " failed");
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

// Like `attempt` for an operation without a result: true when it succeeded.
template <class F>
bool attemptRun(std::string_view operation, F&& body) {
  return attempt(operation, [&] {
    std::forward<F>(body)();
    return true;
  });
}

}  // namespace platform::sql
