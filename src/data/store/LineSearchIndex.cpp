/*
 * Keeps the line table in memory for searching. `readRow` turns a statement's row into a `Row`,
 * and `Builder::add` stores each row's LineBean next to its folded name. `finish` hands out the
 * index and leaves a fresh builder behind. `search` applies a "text%" LIKE pattern and returns
 * nullopt, so the database is asked instead, when a row or the text cannot be matched exactly.
 */
#include "data/store/LineSearchIndex.h"

#include "data/store/LikePattern.h"
#include "platform/core/Utf8.h"
#include "platform/sql/Statement.h"

namespace data {

// "A;B;C" gives begin "A" and second "B;C". Text without ";" leaves `second` as it was.
void splitBeginText(const std::string& text, std::optional<std::string>& begin, std::optional<std::string>& second) {
  const auto semi = text.find(';');
  if (semi == std::string::npos) {
    begin = text;
    return;
  }
  begin = text.substr(0, semi);
  second = text.substr(semi + 1);
}

// Expects the columns in table order (gid, lineCode, sxx, lineName, beginStation, endStation).
// Only the name is read as possibly NULL.
LineSearchIndex::Row LineSearchIndex::readRow(const platform::sql::Statement& st) {
  Row row;
  row.gid = st.int64(0);
  row.lineCode = st.int64(1);
  row.sxx = st.int64(2);
  if (!st.isNull(3)) row.lineName = st.text(3);
  row.beginText = st.text(4);
  row.endStation = st.text(5);
  return row;
}

LineBean LineSearchIndex::line(const Row& row) {
  LineBean line;
  line.gid = row.gid;
  line.lineCode = row.lineCode;
  line.sxx = row.sxx;
  line.lineName = row.lineName.value_or("");
  splitBeginText(row.beginText, line.beginStation, line.secondStation);
  line.endStation = row.endStation;
  return line;
}

void LineSearchIndex::Builder::add(Row row) {
  // A name holding a NUL makes the whole index inexact, so every search goes to the database.
  if (row.lineName && row.lineName->find('\0') != std::string::npos) exact_ = false;
  index_->foldedNames_.push_back(row.lineName ? std::optional<std::string>(LikePattern::fold(*row.lineName))
                                              : std::nullopt);
  index_->lines_.push_back(line(row));
}

std::shared_ptr<const LineSearchIndex> LineSearchIndex::Builder::finish() {
  auto index = std::move(index_);
  index->exact_ = exact_;
  *this = Builder();
  return index;
}

std::optional<std::vector<LineBean>> LineSearchIndex::search(std::string_view text) const {
  const LikePattern like(text, LikePattern::Shape::Prefix);
  if (!exact_ || !like.usable()) return std::nullopt;
  std::vector<LineBean> found;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // LIKE finds no NULL name, not even with "%".
    if (foldedNames_[i] && like.matches(*foldedNames_[i])) found.push_back(lines_[i]);
  }
  return found;
}

}  // namespace data
