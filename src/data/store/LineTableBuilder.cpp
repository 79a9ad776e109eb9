/*
 * Builds one line row per line direction from stop rows as they arrive, then inserts those rows
 * into the line table. add files each row under its line's slot and keeps, per direction, the
 * first, second and last stop in travel order plus a row count. write walks the lines in
 * first-seen order, inserts a row for each direction with stops, and hands the same row, with its
 * new rowid, to the line search index builder.
 */
#include "data/store/LineTableBuilder.h"

#include <utility>

#include "platform/core/Console.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Statement.h"

namespace data {

void LineTableBuilder::take(Stop& to, int64_t zd, std::string_view name, std::optional<std::string_view> lineName) {
  to.zd = zd;
  to.name.assign(name);
  if (lineName) {
    to.lineName.emplace(*lineName);
  } else {
    to.lineName.reset();
  }
}

void LineTableBuilder::add(int64_t line, int64_t sxx, int64_t zd, std::string_view name,
                           std::optional<std::string_view> lineName) {
  // SIZE_MAX, set by clear and at the start, forces a map lookup; after that, a run of rows of one
  // line reuses the cached slot.
  if (lastSlot_ == SIZE_MAX || line != lastLine_) {
    auto [slot, isNew] = slotOf_.try_emplace(line, directions_.size());
    if (isNew) {
      lines_.push_back(line);
      directions_.emplace_back();
    }
    lastLine_ = line;
    lastSlot_ = slot->second;
  }
  // Only directions 0 and 1 make line rows; other rows only name their line.
  if (sxx != 0 && sxx != 1) return;
  Direction& d = directions_[lastSlot_][static_cast<size_t>(sxx)];
  // Earlier in travel order; a later row of equal order comes after.
  const auto before = [&](int64_t a, int64_t b) { return sxx == 0 ? a < b : a > b; };
  // Example, direction 0, orders 5, 3, 4: 5 becomes first; 3 comes before 5, so 5 moves to second
  // and 3 becomes first; 4 comes before 5, so it replaces second.
  if (d.count == 0 || before(zd, d.first.zd)) {
    // Swapped, not moved: the old second keeps its buffers for the new first.
    if (d.count > 0) std::swap(d.second, d.first);
    take(d.first, zd, name, lineName);
  } else if (d.count == 1 || before(zd, d.second.zd)) {
    take(d.second, zd, name, lineName);
  }
  // A row of equal or later order replaces last, so among equal orders the last row in table order
  // wins.
  if (d.count == 0 || !before(zd, d.last.zd)) take(d.last, zd, name, lineName);
  ++d.count;
}

void LineTableBuilder::clear() {
  lines_.clear();
  slotOf_.clear();
  directions_.clear();
  lastSlot_ = SIZE_MAX;
}

std::shared_ptr<const LineSearchIndex> LineTableBuilder::write(platform::sql::Connection& db) const {
  LineSearchIndex::Builder index;
  auto st =
      db.prepare("INSERT INTO line_info (lineCode, sxx,lineName, beginStation, endStation) values ( ?, ?, ?, ?, ?)");
  for (const int64_t line : lines_) {
    const auto& both = directions_[slotOf_.at(line)];
    for (int64_t sxx : {0, 1}) {
      const Direction& d = both[static_cast<size_t>(sxx)];
      if (d.count == 0) {
        platform::Console::print("first line = " + std::to_string(line));
        continue;
      }
      LineSearchIndex::Row row;
      row.lineCode = line;
      row.sxx = sxx;
      row.lineName = d.first.lineName.value_or("");
      // Gives "first;second", or "first;" when the direction has one stop.
      row.beginText = d.first.name + ";";
      if (d.count > 1) {
        row.beginText += d.second.name;
      } else {
        platform::Console::print("seconde line = " + std::to_string(line));
      }
      row.endStation = d.last.name;
      st.bind(1, row.lineCode).bind(2, row.sxx).bind(3, *row.lineName).bind(4, row.beginText).bind(5, row.endStation);
      st.step();
      st.reset();
      // Read after step and before the next insert, so it is this row's rowid.
      row.gid = db.lastInsertRowid();
      index.add(std::move(row));
    }
  }
  return index.finish();
}

}  // namespace data
