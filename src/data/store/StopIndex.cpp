#include "data/store/StopIndex.h"

#include <algorithm>
#include <numeric>

namespace data {

namespace {

// The ranks of texts in SQLite's BINARY order (bytes, then length), which
// std::string's comparison follows.
std::vector<int32_t> ranks(const std::vector<std::string>& texts) {
  std::vector<int32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return texts[a] < texts[b]; });
  std::vector<int32_t> rank(texts.size());
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int32_t>(i);
  return rank;
}

// The rows grouped by key, each group in table order.
StopIndex::Lists group(size_t keys, const std::vector<StopIndex::Row>& rows, size_t (*keyOf)(const StopIndex::Row&)) {
  StopIndex::Lists lists;
  lists.start.assign(keys + 1, 0);
  for (const auto& r : rows) ++lists.start[keyOf(r) + 1];
  for (size_t k = 0; k < keys; ++k) lists.start[k + 1] += lists.start[k];
  lists.items.resize(rows.size());
  std::vector<uint32_t> fill(lists.start.begin(), lists.start.end() - 1);
  for (size_t i = 0; i < rows.size(); ++i) lists.items[fill[keyOf(rows[i])]++] = static_cast<int32_t>(i);
  return lists;
}

size_t nameKey(const StopIndex::Row& r) { return r.nameId; }

}  // namespace

void StopIndex::Builder::add(int64_t line, int64_t zd, int64_t sxx, std::optional<std::string_view> lineName,
                             uint32_t nameId) {
  if (sxx != 0 && sxx != 1) return;  // the search's SQL asks for 0 or 1
  Row row;
  row.zd = zd;
  row.sxx = static_cast<int32_t>(sxx);
  row.nameId = nameId;
  if (lineName) {
    // A line's rows mostly come together: its name is mostly the one before.
    if (!lineNames_.empty() && rows_.size() > 0 && rows_.back().lineNameId >= 0 &&
        lineNames_[static_cast<size_t>(rows_.back().lineNameId)] == *lineName) {
      row.lineNameId = rows_.back().lineNameId;
    } else {
      auto [it, fresh] = lineNameIds_.try_emplace(std::string(*lineName), static_cast<int32_t>(lineNames_.size()));
      if (fresh) lineNames_.push_back(it->first);
      row.lineNameId = it->second;
    }
  }
  if (lastLineIdx_ < 0 || line != lastLine_) {
    auto [it, fresh] = lineIdx_.try_emplace(line, static_cast<int32_t>(lineCodes_.size()));
    if (fresh) lineCodes_.push_back(line);
    lastLine_ = line;
    lastLineIdx_ = it->second;
  }
  row.lineIdx = lastLineIdx_;
  rows_.push_back(row);
}

std::shared_ptr<const StopIndex> StopIndex::Builder::finish(std::shared_ptr<const StopNameIndex> names) {
  auto index = std::make_shared<StopIndex>();
  rows_.shrink_to_fit();
  index->names_ = std::move(names);
  index->rows_ = std::move(rows_);
  index->lineNames_ = std::move(lineNames_);
  index->lineCodes_ = std::move(lineCodes_);
  *this = Builder();
  // NULL sorts before every text.
  const auto textRank = ranks(index->lineNames_);
  index->rowsByName_ = group(index->names_->size(), index->rows_, nameKey);
  index->orderDirections(textRank);
  index->placeInNameJoin(textRank);
  return index;
}

int32_t StopIndex::lineNameRank(const Row& r, const std::vector<int32_t>& textRank) {
  return r.lineNameId < 0 ? -1 : textRank[static_cast<size_t>(r.lineNameId)];
}

void StopIndex::orderDirections(const std::vector<int32_t>& textRank) {
  // The automatic index on (line, sxx, lineName, zd, zdname, rowid) that the
  // one-change query walks for the stops after the start: the rows of each
  // line direction, in table order, sorted on the rest.
  rowsByDirection_ = group(lineCodes_.size() * 2, rows_, &StopIndex::direction);
  auto& lists = rowsByDirection_;
  for (size_t k = 0; k + 1 < lists.start.size(); ++k) {
    std::sort(lists.items.begin() + lists.start[k], lists.items.begin() + lists.start[k + 1],
              [&](int32_t a, int32_t b) {
                const Row &x = rows_[static_cast<size_t>(a)], &y = rows_[static_cast<size_t>(b)];
                const int32_t rx = lineNameRank(x, textRank), ry = lineNameRank(y, textRank);
                if (rx != ry) return rx < ry;
                if (x.zd != y.zd) return x.zd < y.zd;
                if (x.nameId != y.nameId) return names_->name(x.nameId) < names_->name(y.nameId);
                return a < b;
              });
  }
}

void StopIndex::placeInNameJoin(const std::vector<int32_t>& textRank) {
  // The automatic index on (zdname, line, lineName, zd, sxx, rowid) that it
  // walks for the stops of the same name on the second line: where each row
  // lies among its name's.
  joinPos_.resize(rows_.size());
  std::vector<int32_t> join;
  for (size_t k = 0; k + 1 < rowsByName_.start.size(); ++k) {
    join.assign(rowsByName_.begin(k), rowsByName_.end(k));
    std::sort(join.begin(), join.end(), [&](int32_t a, int32_t b) {
      const Row &x = rows_[static_cast<size_t>(a)], &y = rows_[static_cast<size_t>(b)];
      if (x.lineIdx != y.lineIdx) return lineCode(x) < lineCode(y);
      const int32_t rx = lineNameRank(x, textRank), ry = lineNameRank(y, textRank);
      if (rx != ry) return rx < ry;
      if (x.zd != y.zd) return x.zd < y.zd;
      if (x.sxx != y.sxx) return x.sxx < y.sxx;
      return a < b;
    });
    for (size_t pos = 0; pos < join.size(); ++pos)
      joinPos_[static_cast<size_t>(join[pos])] = static_cast<uint32_t>(pos);
  }
}

}  // namespace data
