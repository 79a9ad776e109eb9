#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The distinct stop names of the stop table, in the order in which the
// table first names them (the order in which the database lists them for
// the station search's query on the stop table), searched in memory with
// LIKE's rules: a keystroke of the station search reads a word per name,
// the classes of the bytes the name holds, and only the names that hold
// every class of the text further, a short ASCII name a block of bytes at a
// time. So even a text that tens of thousands of names match ("_S", "A%E")
// is answered in a fraction of a millisecond. It also knows the rows of
// each name, in table order, so that the lines through a stop are read row
// by row instead of through an index on the names that every stop-table
// update would have to sort. The database stays the source of truth: the
// index is built from the rows as they are stored, or read from the table,
// and replaced whenever the table changes.
//
// Immutable once built and shared (`std::shared_ptr<const StopNameIndex>`)
// between the database owner and the search results that point into it;
// any thread may read it.
class StopNameIndex {
 public:
  // Collects the names of the stop rows in table order, each once, with the
  // rows that bear them.
  class Builder {
   public:
    // The name of the row `rowid`; rows come in table order. Gives the
    // name's id.
    uint32_t add(std::string_view name, int64_t rowid);
    // A name without its row: the index will not know the rows of any name.
    void add(std::string_view name);
    // A name LIKE cannot be matched against in memory (not UTF-8, or
    // holding a NUL): the index will send every search to the database.
    void addUnmatchable() { exact_ = false; }
    // The same for the name of row `rowid` that is kept all the same, so
    // that its rows can be found by their exact bytes (the trip planner's
    // stop index); gives its id.
    uint32_t addUnmatchable(std::string_view name, int64_t rowid) {
      exact_ = false;
      return add(name, rowid);
    }
    std::shared_ptr<const StopNameIndex> finish();

   private:
    uint32_t idOf(std::string_view name);
    void grow();
    std::string names_;
    std::vector<uint32_t> starts_{0};
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(1024, kEmpty);
    std::vector<size_t> hashes_;      // the hash of each name, by id
    std::vector<uint32_t> rowNames_;  // the name of each row added
    // The row of each: while the rows come one after another (rows just
    // stored), only the first is kept.
    std::vector<int64_t> rowids_;
    int64_t firstRowid_ = 0;
    bool consecutive_ = true;
    bool exact_ = true;
    bool rowsKnown_ = true;
  };

  // An index of the given names in the given order (assumed distinct).
  static std::shared_ptr<const StopNameIndex> of(const std::vector<std::string>& names);

  size_t size() const { return starts_.size() - 1; }
  std::string_view name(uint32_t id) const {
    return std::string_view(names_).substr(starts_[id], starts_[id + 1] - starts_[id] - 1);
  }
  // The id of the name that is exactly `name`; absent when none is.
  std::optional<uint32_t> idOf(std::string_view name) const;
  // False when some stored name cannot be matched in memory.
  bool exact() const { return exact_; }

  // The names that contain `text` as LIKE "%text%" finds them, in index
  // order; absent when the text must be searched by the database instead.
  std::optional<std::vector<uint32_t>> search(std::string_view text) const;

  // The rows whose name is exactly `name`, in table order (none for a name
  // the table does not hold); absent when the database must be asked.
  std::optional<std::vector<int64_t>> rowsOf(std::string_view name) const;

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;  // a free slot

  std::string_view folded(uint32_t id) const {
    return std::string_view(folded_).substr(starts_[id], starts_[id + 1] - starts_[id] - 1);
  }

  std::string names_;             // every name followed by a NUL
  std::string folded_;            // the same, ASCII letters made small, and room to read on
  std::vector<uint32_t> starts_;  // where each name starts, and the end
  std::vector<uint32_t> slots_;   // open-addressing table of the names' ids
  // The UTF-8 characters of each name, and the fewest of any, which a
  // pattern of wildcards only asks about.
  std::vector<uint32_t> characters_;
  uint32_t fewestCharacters_ = 0;
  // The classes of the folded bytes a text or a name holds, a bit each:
  // those it holds once or more, and those it holds twice or more. A search
  // reads only the names that hold every class its text holds, as often.
  struct Classes {
    uint64_t once = 0, twice = 0;
  };
  static Classes classesOf(std::string_view bytes);
  std::vector<Classes> classes_;
  // Whether each name is ASCII only and short enough to be read by bit masks.
  std::vector<uint8_t> shortAscii_;
  std::vector<uint32_t> rowStarts_;  // where each name's rows start in `rowids_`, and the end
  std::vector<int64_t> rowids_;      // the rows of every name, name by name, each in table order
  bool exact_ = true;
  bool rowsKnown_ = false;
};

// Stop names found by a search: positions in a shared name index, so that a
// search that finds tens of thousands of names copies none of them. A plain
// value; copies share the index.
class StopNameList {
 public:
  StopNameList() = default;
  StopNameList(std::shared_ptr<const StopNameIndex> index, std::vector<uint32_t> ids)
      : index_(std::move(index)), ids_(std::move(ids)) {}

  size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  std::string operator[](size_t i) const { return std::string(index_->name(ids_[i])); }
  std::vector<std::string> toVector() const;

 private:
  std::shared_ptr<const StopNameIndex> index_;
  std::vector<uint32_t> ids_;
};

}  // namespace data
