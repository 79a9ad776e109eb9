#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/store/StopIndex.h"
#include "trip/planner/TransferBean.h"

namespace trip {

// The station-mode transfer search between two stop names on the store's
// stop index (data::StopIndex), in a few milliseconds at most where SQL on
// the stop table takes up to seconds at busy hub stops.
//
// What the rider sees is what SQLite gives for the plain SQL on the stop
// table as the store creates it, without our lookup indexes: the same plans,
// in the same order, folded the same way. The index orders its lists as that
// query plan visits the rows, so the folds run over the same sequence
// without the four-way join and without grouping the change plans pair by
// pair. A test holds it to the literal SQL on an index-free copy.
//
// One search per object: made on the stack of the caller (any thread), over
// an index the caller holds.
class TransferSearch {
 public:
  explicit TransferSearch(const data::StopIndex& index) : index_(index) {}

  // The plans from the stop named `start` to the stop named `end`: the lines
  // that reach `end` after `start`, then, one per pair of lines, the plans
  // that change once at a stop of the same name (none that rides a direct
  // line); with `startSta` and `endSta` set to the two names.
  std::vector<TransferBean> run(const std::string& start, const std::string& end);

 private:
  using Row = data::StopIndex::Row;

  // How far along each line direction through the destination it lies: a
  // stop reaches it when it comes before the destination's last (direction
  // 0: highest, direction 1: lowest) order number there.
  struct Reach {
    std::vector<int64_t> zd;          // per line direction
    std::vector<uint8_t> reaches;     // per line direction: 1 when it passes the destination
    std::vector<int32_t> directions;  // the directions through the destination, as first met
  };
  // Where a second leg lies: by stop name, then as the query's automatic
  // index on the stop names lists the rows of that name.
  struct LegKey {
    uint32_t nameId = 0;
    uint32_t joinPos = 0;
    bool operator<(const LegKey& o) const { return nameId != o.nameId ? nameId < o.nameId : joinPos < o.joinPos; }
  };
  struct Leg {
    LegKey key;
    int32_t row = 0;
  };
  // The second legs grouped by the stop name they begin at.
  struct Legs {
    std::vector<Leg> legs;
    std::vector<uint32_t> from, to;  // per stop name: its legs are legs[from .. to)
  };
  // A one-change plan kept by the fold: the row of the change on the first
  // line and the row it changes to.
  struct Kept {
    int32_t first = 0, second = 0;
  };

  void reachOfDestination(uint32_t end);
  bool reachesEnd(const Row& r) const;
  void directPlans(uint32_t start);
  void secondLegs();
  void foldOneChangePlans(uint32_t start);
  TransferBean plan(const Row& first) const;
  TransferBean changePlan(const Kept& kept) const;

  const data::StopIndex& index_;
  std::string start_, end_;
  Reach reach_;
  std::vector<uint8_t> directLine_;  // per line: 1 when a direct plan rides it
  Legs legs_;
  std::vector<TransferBean> out_;
  std::vector<Kept> kept_;
};

}  // namespace trip
