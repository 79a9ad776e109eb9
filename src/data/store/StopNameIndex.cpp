#include "data/store/StopNameIndex.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "data/store/LikePattern.h"

namespace data {

namespace {

std::string_view nameAt(const std::string& names, const std::vector<uint32_t>& starts, uint32_t id) {
  return std::string_view(names).substr(starts[id], starts[id + 1] - starts[id] - 1);
}

// The slot of an open-addressing table of name ids that holds `name`, or
// the free slot where it would go.
size_t slotOf(const std::string& names, const std::vector<uint32_t>& starts, const std::vector<uint32_t>& slots,
              std::string_view name, uint32_t empty) {
  const size_t mask = slots.size() - 1;
  size_t i = std::hash<std::string_view>()(name) & mask;
  while (slots[i] != empty && nameAt(names, starts, slots[i]) != name) i = (i + 1) & mask;
  return i;
}

// Bytes sorted into 64 classes, a bit each: each folded ASCII letter, each
// digit and each of the signs stop names hold most a class of its own (the
// first 44 bits), every other byte one of 20 classes it shares.
constexpr int kOwnClasses = 44;
struct ByteClasses {
  uint64_t of[256] = {};
  constexpr ByteClasses() {
    constexpr std::string_view kSigns = " /()-.'&";
    for (int b = 0; b < 256; ++b) of[b] = uint64_t{1} << (kOwnClasses + b % 20);
    for (int c = 'a'; c <= 'z'; ++c) of[c] = uint64_t{1} << (c - 'a');
    for (int c = '0'; c <= '9'; ++c) of[c] = uint64_t{1} << (26 + c - '0');
    for (size_t i = 0; i < kSigns.size(); ++i) of[static_cast<unsigned char>(kSigns[i])] = uint64_t{1} << (36 + i);
  }
};
constexpr ByteClasses kByteClasses;

uint64_t classOf(unsigned char b) { return kByteClasses.of[b]; }

bool hasClassOfItsOwn(unsigned char b) { return classOf(b) < (uint64_t{1} << kOwnClasses); }

}  // namespace

StopNameIndex::Classes StopNameIndex::classesOf(std::string_view bytes) {
  Classes classes;
  for (char c : bytes) {
    const uint64_t bit = classOf(static_cast<unsigned char>(c));
    classes.twice |= classes.once & bit;
    classes.once |= bit;
  }
  return classes;
}

namespace {}  // namespace

uint32_t StopNameIndex::Builder::idOf(std::string_view name) {
  // LIKE reads a name only up to a NUL character; such a name is left to it.
  if (name.find('\0') != std::string_view::npos) exact_ = false;
  // The slot as slotOf finds it, with each name's hash kept: a probe
  // compares hashes before names, and growing hashes no name again.
  const size_t hash = std::hash<std::string_view>()(name);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (; slots_[i] != kEmpty; i = (i + 1) & mask) {
    const uint32_t id = slots_[i];
    if (hashes_[id] == hash && nameAt(names_, starts_, id) == name) return id;
  }
  const auto next = static_cast<uint32_t>(starts_.size() - 1);
  names_.append(name);
  names_ += '\0';
  starts_.push_back(static_cast<uint32_t>(names_.size()));
  hashes_.push_back(hash);
  slots_[i] = next;
  if ((next + 1) * 2 > slots_.size()) grow();
  return next;
}

uint32_t StopNameIndex::Builder::add(std::string_view name, int64_t rowid) {
  if (rowNames_.empty()) firstRowid_ = rowid;
  if (consecutive_ && rowid != firstRowid_ + static_cast<int64_t>(rowNames_.size())) {
    consecutive_ = false;
    rowids_.reserve(rowNames_.size() + 1);
    for (size_t r = 0; r < rowNames_.size(); ++r) rowids_.push_back(firstRowid_ + static_cast<int64_t>(r));
  }
  const uint32_t id = idOf(name);
  rowNames_.push_back(id);
  if (!consecutive_) rowids_.push_back(rowid);
  return id;
}

void StopNameIndex::Builder::add(std::string_view name) {
  idOf(name);
  rowsKnown_ = false;
}

void StopNameIndex::Builder::grow() {
  std::vector<uint32_t> slots(slots_.size() * 2, kEmpty);
  const size_t mask = slots.size() - 1;
  for (uint32_t id = 0; id + 1 < starts_.size(); ++id) {
    size_t i = hashes_[id] & mask;
    while (slots[i] != kEmpty) i = (i + 1) & mask;
    slots[i] = id;
  }
  slots_.swap(slots);
}

std::shared_ptr<const StopNameIndex> StopNameIndex::Builder::finish() {
  auto index = std::make_shared<StopNameIndex>();
  const size_t count = starts_.size() - 1;
  index->rowsKnown_ = rowsKnown_;
  if (rowsKnown_) {
    // The rows grouped name by name, each name's in the order they came.
    index->rowStarts_.assign(count + 1, 0);
    for (uint32_t id : rowNames_) ++index->rowStarts_[id + 1];
    for (size_t id = 0; id < count; ++id) index->rowStarts_[id + 1] += index->rowStarts_[id];
    std::vector<uint32_t> next(index->rowStarts_.begin(), index->rowStarts_.end() - 1);
    index->rowids_.resize(rowNames_.size());
    for (size_t r = 0; r < rowNames_.size(); ++r)
      index->rowids_[next[rowNames_[r]]++] = consecutive_ ? firstRowid_ + static_cast<int64_t>(r) : rowids_[r];
  }
  index->folded_ = LikePattern::fold(names_);
  // Room to read a whole block of bytes from any name on.
  index->folded_.append(LikePattern::kShortName, '\0');
  index->characters_.resize(count);
  index->classes_.resize(count);
  index->shortAscii_.resize(count);
  for (size_t id = 0; id < count; ++id) {
    uint32_t n = 0;
    for (char c : nameAt(names_, starts_, static_cast<uint32_t>(id)))
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    index->characters_[id] = n;
    index->fewestCharacters_ = id == 0 ? n : std::min(index->fewestCharacters_, n);
    const std::string_view folded = nameAt(index->folded_, starts_, static_cast<uint32_t>(id));
    index->classes_[id] = classesOf(folded);
    index->shortAscii_[id] = folded.size() <= LikePattern::kShortName && n == folded.size();
  }
  index->names_ = std::move(names_);
  index->starts_ = std::move(starts_);
  index->slots_ = std::move(slots_);
  index->exact_ = exact_;
  *this = Builder();
  return index;
}

std::shared_ptr<const StopNameIndex> StopNameIndex::of(const std::vector<std::string>& names) {
  Builder b;
  for (const auto& n : names) b.add(n);
  return b.finish();
}

std::optional<uint32_t> StopNameIndex::idOf(std::string_view name) const {
  const uint32_t id = slots_[slotOf(names_, starts_, slots_, name, kEmpty)];
  if (id == kEmpty) return std::nullopt;
  return id;
}

std::optional<std::vector<int64_t>> StopNameIndex::rowsOf(std::string_view name) const {
  if (!exact_ || !rowsKnown_) return std::nullopt;
  const uint32_t id = slots_[slotOf(names_, starts_, slots_, name, kEmpty)];
  if (id == kEmpty) return std::vector<int64_t>{};
  return std::vector<int64_t>(rowids_.begin() + rowStarts_[id], rowids_.begin() + rowStarts_[id + 1]);
}

std::optional<std::vector<uint32_t>> StopNameIndex::search(std::string_view text) const {
  const LikePattern like(text, LikePattern::Shape::Contains);
  if (!exact_ || !like.usable()) return std::nullopt;
  const auto count = static_cast<uint32_t>(size());
  std::vector<uint32_t> found;
  const std::string& plain = like.plainBytes();
  const size_t least = like.leastCharacters();
  if (plain.empty()) {
    // Wildcards only (or nothing): the names of enough characters.
    if (least <= fewestCharacters_) {
      found.resize(count);
      std::iota(found.begin(), found.end(), 0u);
      return found;
    }
    for (uint32_t id = 0; id < count; ++id)
      if (characters_[id] >= least) found.push_back(id);
    return found;
  }
  // Only the names that hold a byte of each class of the text's plain bytes
  // (twice where the text holds it twice) and at least as many characters as
  // the text asks for can match: they are picked out first, in one pass
  // without a branch per name (the place of the next is written whether it
  // is one or not). A long text so reads no name it cannot fit in.
  const Classes wanted = classesOf(plain);
  found.resize(count);
  size_t candidates = 0;
  for (uint32_t id = 0; id < count; ++id) {
    found[candidates] = id;
    candidates += static_cast<size_t>((classes_[id].once & wanted.once) == wanted.once) &
                  static_cast<size_t>((classes_[id].twice & wanted.twice) == wanted.twice) &
                  static_cast<size_t>(characters_[id] >= least);
  }
  // A letter or a digit alone is found by that look alone; otherwise each
  // candidate is read, a short ASCII name (most names) by the bit masks of
  // the places of the text's bytes.
  size_t n = candidates;
  if (!(like.isLiteral() && plain.size() == 1 && hasClassOfItsOwn(static_cast<unsigned char>(plain[0])))) {
    const char* base = folded_.data();
    n = 0;
    for (size_t i = 0; i < candidates; ++i) {
      const uint32_t id = found[i];
      const size_t length = starts_[id + 1] - starts_[id] - 1;
      found[n] = id;
      n += shortAscii_[id] ? like.matchesShortAscii(base + starts_[id], length) : like.matches(folded(id));
    }
  }
  found.resize(n);
  return found;
}

std::vector<std::string> StopNameList::toVector() const {
  std::vector<std::string> out;
  out.reserve(ids_.size());
  for (uint32_t id : ids_) out.emplace_back(index_->name(id));
  return out;
}

}  // namespace data
