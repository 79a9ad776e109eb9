/*
 * Groups the stop table's rows by line direction. `Builder::add` merges consecutive row ids of the
 * same (line, sxx) into runs, in table order. `finish` sorts the runs by that key, so `rowsOf`
 * finds a direction's runs with a binary search.
 */
#include "data/store/LineStopIndex.h"

#include <algorithm>
#include <tuple>

namespace data {

namespace {

bool keyBefore(const LineStopIndex::Run& a, const LineStopIndex::Run& b) {
  return std::tie(a.line, a.sxx) < std::tie(b.line, b.sxx);
}

}  // namespace

void LineStopIndex::Builder::add(int64_t line, int64_t sxx, int64_t rowid) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    if (last.line == line && last.sxx == sxx && last.first + last.count == rowid) {
      ++last.count;
      return;
    }
  }
  runs_.push_back({line, sxx, rowid, 1});
}

std::shared_ptr<const LineStopIndex> LineStopIndex::Builder::finish() {
  auto index = std::make_shared<LineStopIndex>();
  // Stable: each line direction's runs stay in table order.
  std::stable_sort(runs_.begin(), runs_.end(), keyBefore);
  runs_.shrink_to_fit();
  index->runs_ = std::move(runs_);
  // When this is false, `rowsOf` returns nullopt for every key.
  index->known_ = known_;
  *this = Builder();
  return index;
}

std::optional<std::vector<LineStopIndex::Run>> LineStopIndex::rowsOf(int64_t line, int64_t sxx) const {
  if (!known_) return std::nullopt;
  const Run key{line, sxx, 0, 0};
  const auto [from, to] = std::equal_range(runs_.begin(), runs_.end(), key, keyBefore);
  // An empty vector when no run has the key.
  return std::vector<Run>(from, to);
}

}  // namespace data
