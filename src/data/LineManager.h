#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records/LineBean.h"
#include "data/records/LineHistory.h"

namespace data {

class CityManager;
class DBHelper;

// The line queries of the line screens (prefix search, the stops of a line in
// travel order) and the line-search history. Holds nothing but the shared city
// manager; each screen that needs one makes its own. Synchronous, on the
// caller's thread (the main thread); every value is bound, never pasted.
class LineManager {
 public:
  LineManager();

  // Every history entry, oldest first.
  std::vector<LineHistory> getLineHistory();
  // Every line when `text` is absent, else the lines whose name begins with
  // it (LIKE: "%" and "_" are wildcards, ASCII letters match either case).
  std::vector<LineBean> queryLines(const std::optional<std::string>& text);
  // One line in one direction with its stops in travel order and the
  // distance of each from the previous one; a default LineBean when none.
  LineBean getLine(int64_t lineCode, int64_t sxx);
  // The same from the database `dbHelper` owns; a failure of the database
  // is thrown.
  static LineBean readLine(DBHelper& dbHelper, int64_t lineCode, int64_t sxx);
  void addLineHistory(const LineHistory& entry);
  void clearLineHistory();

  // Splits a stored begin text "first;second" at its first ";".
  static void splitBeginText(const std::string& text, std::optional<std::string>& begin,
                             std::optional<std::string>& second);

  std::shared_ptr<CityManager> cityMan;
};

}  // namespace data
