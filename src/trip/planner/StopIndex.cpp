#include "trip/planner/StopIndex.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "platform/core/Utf8.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Like.h"
#include "platform/sql/Statement.h"

namespace trip {

namespace {

using Type = platform::sql::Statement::Type;

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = foldAscii(c);
  return out;
}

// Whether stop order `a` comes before `b` in direction `sxx` (0: ascending,
// 1: descending order numbers).
bool before(int32_t sxx, int64_t a, int64_t b) { return sxx == 0 ? a < b : a > b; }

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

}  // namespace

StopIndex::Lists StopIndex::group(size_t keys, const std::vector<int32_t>& ordered, const std::vector<int32_t>& keyOf) {
  Lists lists;
  lists.start.assign(keys + 1, 0);
  for (int32_t r : ordered) ++lists.start[static_cast<size_t>(keyOf[r]) + 1];
  for (size_t k = 0; k < keys; ++k) lists.start[k + 1] += lists.start[k];
  lists.items.resize(ordered.size());
  std::vector<uint32_t> fill(lists.start.begin(), lists.start.end() - 1);
  for (int32_t r : ordered) lists.items[fill[static_cast<size_t>(keyOf[r])]++] = r;
  return lists;
}

std::shared_ptr<const StopIndex> StopIndex::build(platform::sql::Connection& db, uint64_t generation) {
  std::shared_ptr<StopIndex> index(new StopIndex());
  index->generation_ = generation;
  std::unordered_map<std::string, int32_t> lineNameIds;
  std::unordered_map<int64_t, int32_t> lineIdx;
  {
    auto st = db.prepare("SELECT rowid, line, lineName, zd, zdname, sxx FROM ZD_XX ORDER BY rowid");
    while (st.step()) {
      if (st.type(4) != Type::Text) continue;  // no name: no plan, no suggestion
      const std::string name = st.text(4);
      auto [named, fresh] = index->nameIds_.try_emplace(name, static_cast<int32_t>(index->names_.size()));
      if (fresh) index->names_.push_back(name);
      // Only rows with an integer line, order and direction 0 or 1 meet the
      // conditions of the search's SQL.
      if (st.type(1) != Type::Integer || st.type(3) != Type::Integer || st.type(5) != Type::Integer) continue;
      if (st.type(2) != Type::Text && st.type(2) != Type::Null) continue;
      const int64_t sxx = st.int64(5);
      if (sxx != 0 && sxx != 1) continue;
      Row row;
      row.rowid = st.int64(0);
      row.line = st.int64(1);
      row.zd = st.int64(3);
      row.sxx = static_cast<int32_t>(sxx);
      row.nameId = named->second;
      if (st.type(2) == Type::Text) {
        auto [it, newName] = lineNameIds.try_emplace(st.text(2), static_cast<int32_t>(index->lineNames_.size()));
        if (newName) index->lineNames_.push_back(it->first);
        row.lineNameId = it->second;
      }
      auto [li, newLine] = lineIdx.try_emplace(row.line, static_cast<int32_t>(index->lineCodes_.size()));
      if (newLine) index->lineCodes_.push_back(row.line);
      row.lineIdx = li->second;
      index->rows_.push_back(row);
    }
  }

  const auto& rows = index->rows_;
  const size_t n = rows.size();
  const auto nameRank = ranks(index->names_);
  // NULL sorts before every text.
  const auto textRank = ranks(index->lineNames_);
  auto lineNameRank = [&](const Row& r) { return r.lineNameId < 0 ? -1 : textRank[r.lineNameId]; };

  std::vector<int32_t> inTableOrder(n);
  std::iota(inTableOrder.begin(), inTableOrder.end(), 0);
  std::vector<int32_t> nameOf(n), directionOf(n);
  for (size_t i = 0; i < n; ++i) {
    nameOf[i] = rows[i].nameId;
    directionOf[i] = rows[i].lineIdx * 2 + rows[i].sxx;
  }
  index->rowsByName_ = group(index->names_.size(), inTableOrder, nameOf);

  // The automatic index on (line, sxx, lineName, zd, zdname, rowid) that the
  // one-change query walks for the stops after the start.
  std::vector<int32_t> byDirection = inTableOrder;
  std::sort(byDirection.begin(), byDirection.end(), [&](int32_t a, int32_t b) {
    const Row &x = rows[a], &y = rows[b];
    const int32_t rx = lineNameRank(x), ry = lineNameRank(y);
    if (rx != ry) return rx < ry;
    if (x.zd != y.zd) return x.zd < y.zd;
    if (x.nameId != y.nameId) return nameRank[x.nameId] < nameRank[y.nameId];
    return x.rowid < y.rowid;
  });
  index->rowsByDirection_ = group(index->lineCodes_.size() * 2, byDirection, directionOf);

  // The automatic index on (zdname, line, lineName, zd, sxx, rowid) that it
  // walks for the stops of the same name on the second line.
  std::vector<int32_t> byJoin = inTableOrder;
  std::sort(byJoin.begin(), byJoin.end(), [&](int32_t a, int32_t b) {
    const Row &x = rows[a], &y = rows[b];
    if (x.line != y.line) return x.line < y.line;
    const int32_t rx = lineNameRank(x), ry = lineNameRank(y);
    if (rx != ry) return rx < ry;
    if (x.zd != y.zd) return x.zd < y.zd;
    if (x.sxx != y.sxx) return x.sxx < y.sxx;
    return x.rowid < y.rowid;
  });
  index->rowsByNameJoin_ = group(index->names_.size(), byJoin, nameOf);
  index->joinPos_.resize(n);
  for (size_t k = 0; k < index->names_.size(); ++k) {
    uint32_t pos = 0;
    for (auto it = index->rowsByNameJoin_.begin(k); it != index->rowsByNameJoin_.end(k); ++it)
      index->joinPos_[static_cast<size_t>(*it)] = pos++;
  }

  for (const auto& name : index->names_) {
    index->foldedStart_.push_back(static_cast<uint32_t>(index->foldedNames_.size()));
    index->foldedNames_ += folded(name);
    index->foldedNames_ += '\xFF';
  }
  index->foldedStart_.push_back(static_cast<uint32_t>(index->foldedNames_.size()));
  return index;
}

std::optional<int32_t> StopIndex::nameId(const std::string& name) const {
  auto it = nameIds_.find(name);
  if (it == nameIds_.end()) return std::nullopt;
  return it->second;
}

TransferBean StopIndex::plan(const std::string& start, const std::string& end, const Row& first) const {
  TransferBean bean;
  bean.startSta = start;
  bean.endSta = end;
  bean.lineCode = first.line;
  // A NULL line name reads as the empty text, as a column read does.
  bean.lineName = first.lineNameId < 0 ? std::string() : lineNames_[first.lineNameId];
  bean.sxx = first.sxx;
  return bean;
}

std::vector<TransferBean> StopIndex::searchTransfer(const std::string& start, const std::string& end) const {
  const auto s = nameId(start);
  const auto e = nameId(end);
  if (!s || !e) return {};
  const size_t directions = lineCodes_.size() * 2;

  // For every line direction through the destination, how far along it the
  // destination lies: a stop reaches it when it comes before its last
  // (direction 0: highest, direction 1: lowest) order number there.
  std::vector<int64_t> reach(directions);
  std::vector<uint8_t> reaches(directions, 0);
  std::vector<int32_t> endDirections;
  for (auto it = rowsByName_.begin(*e); it != rowsByName_.end(*e); ++it) {
    const Row& d = rows_[*it];
    const size_t k = static_cast<size_t>(d.lineIdx) * 2 + d.sxx;
    if (!reaches[k]) {
      reaches[k] = 1;
      reach[k] = d.zd;
      endDirections.push_back(static_cast<int32_t>(k));
    } else if (before(d.sxx, reach[k], d.zd)) {
      reach[k] = d.zd;
    }
  }
  auto reachesEnd = [&](const Row& r) {
    const size_t k = static_cast<size_t>(r.lineIdx) * 2 + r.sxx;
    return reaches[k] && before(r.sxx, r.zd, reach[k]);
  };

  // Direct lines: the start's rows in table order, each line, name and
  // direction once.
  std::vector<TransferBean> out;
  std::vector<uint8_t> directLine(lineCodes_.size(), 0);
  std::unordered_set<uint64_t> seen;
  for (auto it = rowsByName_.begin(*s); it != rowsByName_.end(*s); ++it) {
    const Row& a = rows_[*it];
    if (!reachesEnd(a)) continue;
    const uint64_t key = (static_cast<uint64_t>(a.lineIdx) << 33) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(a.lineNameId + 1)) << 1) |
                         static_cast<uint64_t>(a.sxx);
    if (!seen.insert(key).second) continue;
    out.push_back(plan(start, end, a));
    directLine[static_cast<size_t>(a.lineIdx)] = 1;
  }

  // Second legs: the stops of lines through the destination that come before
  // it, on lines that no direct plan rides, grouped by stop name in the
  // order in which the query meets them.
  std::vector<std::pair<uint64_t, int32_t>> legs;
  for (int32_t k : endDirections) {
    if (directLine[static_cast<size_t>(k / 2)]) continue;
    for (auto it = rowsByDirection_.begin(k); it != rowsByDirection_.end(k); ++it) {
      const Row& b = rows_[*it];
      if (before(b.sxx, b.zd, reach[k]))
        legs.emplace_back((static_cast<uint64_t>(b.nameId) << 32) | joinPos_[static_cast<size_t>(*it)], *it);
    }
  }
  std::sort(legs.begin(), legs.end());
  std::vector<uint32_t> legsFrom(names_.size(), 0), legsTo(names_.size(), 0);
  for (size_t i = 0; i < legs.size();) {
    const size_t name = legs[i].first >> 32;
    legsFrom[name] = static_cast<uint32_t>(i);
    while (i < legs.size() && (legs[i].first >> 32) == name) ++i;
    legsTo[name] = static_cast<uint32_t>(i);
  }

  // One-change rows as the query yields them (start rows in table order,
  // change stops after the start, second-line stops of that name), folded
  // as they come: one plan per pair of lines, the first pair first; a later
  // row of the pair replaces the kept one when, in its own direction, it
  // changes nearer the start.
  struct Kept {
    int32_t first, second;
  };
  std::vector<Kept> kept;
  std::vector<int32_t> slotsOfLine(lineCodes_.size(), -1);
  std::vector<std::vector<int32_t>> slots;
  for (auto cit = rowsByName_.begin(*s); cit != rowsByName_.end(*s); ++cit) {
    const Row& c = rows_[*cit];
    if (directLine[static_cast<size_t>(c.lineIdx)]) continue;
    const size_t k = static_cast<size_t>(c.lineIdx) * 2 + c.sxx;
    for (auto ait = rowsByDirection_.begin(k); ait != rowsByDirection_.end(k); ++ait) {
      const Row& a = rows_[*ait];
      if (!before(c.sxx, c.zd, a.zd)) continue;
      const size_t name = static_cast<size_t>(a.nameId);
      if (legsFrom[name] == legsTo[name]) continue;
      int32_t& table = slotsOfLine[static_cast<size_t>(a.lineIdx)];
      if (table < 0) {
        table = static_cast<int32_t>(slots.size());
        slots.emplace_back(lineCodes_.size(), -1);
      }
      auto& slotOf = slots[static_cast<size_t>(table)];
      for (uint32_t i = legsFrom[name]; i < legsTo[name]; ++i) {
        const int32_t bi = legs[i].second;
        const Row& b = rows_[bi];
        if (b.lineIdx == a.lineIdx) continue;
        int32_t& slot = slotOf[static_cast<size_t>(b.lineIdx)];
        if (slot < 0) {
          slot = static_cast<int32_t>(kept.size());
          kept.push_back({*ait, bi});
          continue;
        }
        const Row& current = rows_[kept[static_cast<size_t>(slot)].first];
        if ((a.sxx == 1 && a.zd > current.zd) || (a.sxx == 0 && a.zd < current.zd))
          kept[static_cast<size_t>(slot)] = {*ait, bi};
      }
    }
  }

  out.reserve(out.size() + kept.size());
  for (const auto& k : kept) {
    const Row& a = rows_[k.first];
    const Row& b = rows_[k.second];
    TransferBean bean = plan(start, end, a);
    bean.zd = a.zd;
    bean.zdname = names_[b.nameId];
    TransferStation second;
    second.lineCode = b.line;
    second.lineName = b.lineNameId < 0 ? std::string() : lineNames_[b.lineNameId];
    second.zd = b.zd;
    second.sxx = b.sxx;
    bean.passStation.push_back(std::move(second));
    out.push_back(std::move(bean));
  }
  return out;
}

std::vector<std::string> StopIndex::stationNames(const std::string& text) const {
  const std::string pattern = "%" + text + "%";
  // SQLite refuses a LIKE pattern over its length limit: the query fails.
  if (platform::sql::likePatternTooLong(pattern)) return {};
  if (text.empty()) return names_;
  const bool plain = text.find_first_of("%_") == std::string::npos && platform::Utf8::isValid(text);
  if (!plain) return namesByLike(pattern);

  // Without wildcards "%text%" asks for the names that contain the text,
  // ASCII letters in either case: one search through the folded names.
  const std::string needle = folded(text);
  std::vector<std::string> out;
  const char* base = foldedNames_.data();
  size_t from = 0;
  while (from < foldedNames_.size()) {
    const void* hit = memmem(base + from, foldedNames_.size() - from, needle.data(), needle.size());
    if (!hit) break;
    const auto at = static_cast<uint32_t>(static_cast<const char*>(hit) - base);
    const auto next = std::upper_bound(foldedStart_.begin(), foldedStart_.end(), at);
    out.push_back(names_[static_cast<size_t>(next - foldedStart_.begin()) - 1]);
    from = *next;  // on to the next name
  }
  return out;
}

std::vector<std::string> StopIndex::namesByLike(const std::string& pattern) const {
  std::vector<std::string> out;
  for (const auto& name : names_)
    if (platform::sql::likeMatches(pattern, name)) out.push_back(name);
  return out;
}

}  // namespace trip
