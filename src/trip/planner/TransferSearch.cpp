#include "trip/planner/TransferSearch.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace trip {

namespace {

// Whether stop order `a` comes before `b` in direction `sxx` (0: ascending,
// 1: descending order numbers).
bool before(int32_t sxx, int64_t a, int64_t b) { return sxx == 0 ? a < b : a > b; }

}  // namespace

std::vector<TransferBean> TransferSearch::run(const std::string& start, const std::string& end) {
  const auto s = index_.nameId(start);
  const auto e = index_.nameId(end);
  if (!s || !e) return {};
  start_ = start;
  end_ = end;
  reachOfDestination(*e);
  directPlans(*s);
  secondLegs();
  foldOneChangePlans(*s);
  out_.reserve(out_.size() + kept_.size());
  for (const auto& k : kept_) out_.push_back(changePlan(k));
  return std::move(out_);
}

void TransferSearch::reachOfDestination(uint32_t end) {
  const auto& rows = index_.rows();
  const size_t directions = index_.lineCount() * 2;
  reach_.zd.assign(directions, 0);
  reach_.reaches.assign(directions, 0);
  for (auto it = index_.rowsByName().begin(end); it != index_.rowsByName().end(end); ++it) {
    const Row& d = rows[static_cast<size_t>(*it)];
    const size_t k = data::StopIndex::direction(d);
    if (!reach_.reaches[k]) {
      reach_.reaches[k] = 1;
      reach_.zd[k] = d.zd;
      reach_.directions.push_back(static_cast<int32_t>(k));
    } else if (before(d.sxx, reach_.zd[k], d.zd)) {
      reach_.zd[k] = d.zd;
    }
  }
}

bool TransferSearch::reachesEnd(const Row& r) const {
  const size_t k = data::StopIndex::direction(r);
  return reach_.reaches[k] && before(r.sxx, r.zd, reach_.zd[k]);
}

void TransferSearch::directPlans(uint32_t start) {
  // The start's rows in table order, each line, line name and direction once.
  const auto& rows = index_.rows();
  directLine_.assign(index_.lineCount(), 0);
  std::set<std::tuple<int32_t, int32_t, int32_t>> seen;  // (line, line name, direction)
  for (auto it = index_.rowsByName().begin(start); it != index_.rowsByName().end(start); ++it) {
    const Row& a = rows[static_cast<size_t>(*it)];
    if (!reachesEnd(a)) continue;
    if (!seen.emplace(a.lineIdx, a.lineNameId, a.sxx).second) continue;
    out_.push_back(plan(a));
    directLine_[static_cast<size_t>(a.lineIdx)] = 1;
  }
}

void TransferSearch::secondLegs() {
  // The stops of lines through the destination that come before it, on
  // lines that no direct plan rides, grouped by stop name in the order in
  // which the query meets them.
  const auto& rows = index_.rows();
  const auto& byDirection = index_.rowsByDirection();
  for (int32_t k : reach_.directions) {
    if (directLine_[static_cast<size_t>(k / 2)]) continue;
    for (auto it = byDirection.begin(static_cast<size_t>(k)); it != byDirection.end(static_cast<size_t>(k)); ++it) {
      const Row& b = rows[static_cast<size_t>(*it)];
      if (before(b.sxx, b.zd, reach_.zd[static_cast<size_t>(k)]))
        legs_.legs.push_back({{b.nameId, index_.joinPos(*it)}, *it});
    }
  }
  std::sort(legs_.legs.begin(), legs_.legs.end(), [](const Leg& a, const Leg& b) { return a.key < b.key; });
  legs_.from.assign(index_.nameCount(), 0);
  legs_.to.assign(index_.nameCount(), 0);
  const auto& legs = legs_.legs;
  for (size_t i = 0; i < legs.size();) {
    const uint32_t name = legs[i].key.nameId;
    legs_.from[name] = static_cast<uint32_t>(i);
    while (i < legs.size() && legs[i].key.nameId == name) ++i;
    legs_.to[name] = static_cast<uint32_t>(i);
  }
}

void TransferSearch::foldOneChangePlans(uint32_t start) {
  // One-change rows as the query yields them (start rows in table order,
  // change stops after the start, second-line stops of that name), folded
  // as they come: one plan per pair of lines, the first pair first; a later
  // row of the pair replaces the kept one when, in its own direction, it
  // changes nearer the start.
  const auto& rows = index_.rows();
  const auto& byDirection = index_.rowsByDirection();
  // Per first line, a table of the kept plan's slot per second line.
  std::vector<int32_t> slotsOfLine(index_.lineCount(), -1);
  std::vector<std::vector<int32_t>> slots;
  for (auto cit = index_.rowsByName().begin(start); cit != index_.rowsByName().end(start); ++cit) {
    const Row& c = rows[static_cast<size_t>(*cit)];
    if (directLine_[static_cast<size_t>(c.lineIdx)]) continue;
    const size_t k = data::StopIndex::direction(c);
    for (auto ait = byDirection.begin(k); ait != byDirection.end(k); ++ait) {
      const Row& a = rows[static_cast<size_t>(*ait)];
      if (!before(c.sxx, c.zd, a.zd)) continue;
      const uint32_t name = a.nameId;
      if (legs_.from[name] == legs_.to[name]) continue;
      int32_t& table = slotsOfLine[static_cast<size_t>(a.lineIdx)];
      if (table < 0) {
        table = static_cast<int32_t>(slots.size());
        slots.emplace_back(index_.lineCount(), -1);
      }
      auto& slotOf = slots[static_cast<size_t>(table)];
      for (uint32_t i = legs_.from[name]; i < legs_.to[name]; ++i) {
        const int32_t bi = legs_.legs[i].row;
        const Row& b = rows[static_cast<size_t>(bi)];
        if (b.lineIdx == a.lineIdx) continue;
        int32_t& slot = slotOf[static_cast<size_t>(b.lineIdx)];
        if (slot < 0) {
          slot = static_cast<int32_t>(kept_.size());
          kept_.push_back({*ait, bi});
          continue;
        }
        const Row& current = rows[static_cast<size_t>(kept_[static_cast<size_t>(slot)].first)];
        if ((a.sxx == 1 && a.zd > current.zd) || (a.sxx == 0 && a.zd < current.zd))
          kept_[static_cast<size_t>(slot)] = {*ait, bi};
      }
    }
  }
}

TransferBean TransferSearch::plan(const Row& first) const {
  TransferBean bean;
  bean.startSta = start_;
  bean.endSta = end_;
  bean.lineCode = index_.lineCode(first);
  bean.lineName = index_.lineName(first);
  bean.sxx = first.sxx;
  return bean;
}

TransferBean TransferSearch::changePlan(const Kept& kept) const {
  const Row& a = index_.rows()[static_cast<size_t>(kept.first)];
  const Row& b = index_.rows()[static_cast<size_t>(kept.second)];
  TransferBean bean = plan(a);
  bean.zd = a.zd;
  bean.zdname = index_.name(b.nameId);
  TransferStation second;
  second.lineCode = index_.lineCode(b);
  second.lineName = index_.lineName(b);
  second.zd = b.zd;
  second.sxx = b.sxx;
  bean.passStation.push_back(std::move(second));
  return bean;
}

}  // namespace trip
