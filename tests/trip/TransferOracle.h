#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "trip/planner/TransferBean.h"
#include "trip/planner/TransferStep.h"

// The station-mode search and steps as first written for the rider's phone,
// kept as the reference for the fast ones: the literal SQL run on a copy of
// the stop table exactly as the store creates it (same creation text, same
// rowids, none of our lookup indexes), and the two folds in code as written,
// the quadratic grouping of the change plans included. Values are bound
// where the statements had them pasted between quotes; the query plan is the
// same (a test checks it).
class TransferOracle {
 public:
  // Copies the stop table of `source`, row for row.
  explicit TransferOracle(platform::sql::Connection& source);

  static const char* directQuery();
  static const char* changeQuery();

  std::vector<trip::TransferBean> searchTransfer(const std::string& start, const std::string& end);
  std::vector<std::string> searchStationNames(const std::string& text);
  int64_t countStations(const std::string& from, const std::string& to, int64_t lineCode, int64_t sxx,
                        std::string& terminal);
  trip::TransferStep getTransferSteps(const trip::TransferBean& plan);

  platform::sql::Connection& db() { return *copy_; }

 private:
  std::shared_ptr<platform::sql::Connection> copy_;
};

// A plan list as text, one plan a line, for readable test failures.
std::string describe(const std::vector<trip::TransferBean>& plans);

namespace trip {
// How test failures print a plan.
inline void PrintTo(const TransferBean& plan, std::ostream* os) { *os << describe({plan}); }
}  // namespace trip
