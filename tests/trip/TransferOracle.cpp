/*
 * Reference search over an in-memory copy of the ZD_XX stop table. searchTransfer runs the direct
 * and change statements with the two names bound, then removes change plans that share a line with
 * any direct plan. It then keeps one change plan per pair of lines and appends those after the
 * direct plans. getTransferSteps turns a plan into boarding and walking steps, using countStations
 * for station counts and the direction name. searchStationNames and describe serve the suggestion
 * and failure-output checks.
 */
#include "TransferOracle.h"

#include <cstdlib>
#include <functional>
#include <sstream>

#include "data/store/DBTables.h"
#include "platform/sql/Statement.h"

using platform::sql::Statement;
using trip::StepBean;
using trip::TransferBean;
using trip::TransferStation;

// Copying rowid keeps the source's row order, so unordered scans of the copy yield rows as the
// source would.
TransferOracle::TransferOracle(platform::sql::Connection& source) : copy_(platform::sql::Connection::openInMemory()) {
  copy_->exec(data::creationText(data::tableLayouts().at(0)));
  auto read = source.prepare("SELECT rowid, line, lineName, zd, zdname, sxx, jd, wd, zdjl FROM ZD_XX ORDER BY rowid");
  auto write = copy_->prepare(
      "INSERT INTO ZD_XX (rowid, line, lineName, zd, zdname, sxx, jd, wd, zdjl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  while (read.step()) {
    // Each value is bound by its own storage class, so a text line code or a blob name stays what
    // it was and compares in the copy as it did in the source.
    for (int i = 0; i < 9; ++i) {
      switch (read.type(i)) {
        case Statement::Type::Integer: write.bind(i + 1, read.int64(i)); break;
        case Statement::Type::Real: write.bind(i + 1, read.real(i)); break;
        case Statement::Type::Text: write.bind(i + 1, read.text(i)); break;
        case Statement::Type::Blob: write.bind(i + 1, platform::sql::BlobRef{read.blob(i)}); break;
        case Statement::Type::Null: write.bindNull(i + 1); break;
      }
    }
    write.step();
    write.reset();
  }
}

// A line qualifies when both names lie on it in one direction with the start earlier: a lower
// order for direction 0, a higher one for direction 1. DISTINCT folds repeated name rows into one
// plan.
const char* TransferOracle::directQuery() {
  return "select distinct A.line,A.lineName,A.sxx from (select line,lineName,zd,sxx from ZD_XX where zdname=?) A,"
         "(select line,lineName,zd,sxx from ZD_XX where zdname=?) B where A.line=B.line and A.sxx=B.sxx and "
         "((A.zd<B.zd and A.sxx=0) or (A.zd>B.zd and A.sxx=1))";
}

// C holds the start's rows and D the end's rows. A is a stop reached after the start in C's
// direction, and B is a same-named stop on another line from which D is reached ahead. Row order
// is whatever SQLite's plan yields.
const char* TransferOracle::changeQuery() {
  return "select A.line,A.lineName,A.zd,A.sxx,B.line,B.lineName,B.zd,B.sxx,B.zdname from (select "
         "zd,zdname,line,lineName,sxx from ZD_XX) A,(select zd,zdname,line,lineName,sxx from ZD_XX ) B,(select "
         "zd,line,lineName,sxx from ZD_XX where zdname=?) C,(select zd,line,lineName,sxx from ZD_XX where "
         "zdname=?) D where A.line=C.line and B.line=D.line and A.zdname=B.zdname and A.line!=B.line and "
         "C.sxx=A.sxx and ((A.sxx=0 and C.zd<A.zd) or (A.sxx=1 and C.zd>A.zd)) and  D.sxx=B.sxx and ((D.sxx=0 "
         "and B.zd<D.zd) or (D.sxx=1 and B.zd>D.zd))";
}

std::vector<TransferBean> TransferOracle::searchTransfer(const std::string& start, const std::string& end) {
  // Each query's rows in the order SQLite yields them, as plans between the two names.
  auto rows = [&](const char* sql, const std::function<void(const Statement&, TransferBean&)>& fill) {
    std::vector<TransferBean> out;
    auto st = copy_->prepare(sql);
    st.bind(1, start).bind(2, end);
    while (st.step()) {
      TransferBean b;
      b.startSta = start;
      b.endSta = end;
      b.lineCode = st.int64(0);
      b.lineName = st.text(1);
      fill(st, b);
      out.push_back(b);
    }
    return out;
  };
  auto direct = rows(directQuery(), [](const Statement& st, TransferBean& b) { b.sxx = st.int64(2); });
  auto change = rows(changeQuery(), [](const Statement& st, TransferBean& b) {
    b.zd = st.int64(2);
    b.sxx = st.int64(3);
    b.zdname = st.text(8);
    TransferStation second;
    second.lineCode = st.int64(4);
    second.lineName = st.text(5);
    second.zd = st.int64(6);
    second.sxx = st.int64(7);
    b.passStation.push_back(second);
  });
  // Drop the change plans that ride a direct line, first or second.
  if (!direct.empty()) {
    for (size_t i = 0; i < change.size();) {
      bool rides = false;
      for (const auto& d : direct)
        if (change[i].passStation[0].lineCode == d.lineCode || change[i].lineCode == d.lineCode) rides = true;
      if (rides) {
        change.erase(change.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // One plan per pair of lines, compared in the direction of the plan looked at.
  while (!change.empty()) {
    TransferBean choice = change.front();
    // The scan starts at the front, which matches itself. Every pass therefore erases at least one
    // plan, and the loop ends.
    for (size_t i = 0; i < change.size();) {
      const TransferBean& p = change[i];
      if (p.lineCode == choice.lineCode && p.passStation[0].lineCode == choice.passStation[0].lineCode) {
        if (p.sxx == 1 && *p.zd > *choice.zd) {
          choice = p;
        } else if (p.sxx == 0 && *p.zd < *choice.zd) {
          choice = p;
        }
        change.erase(change.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    direct.push_back(choice);
  }
  return direct;
}

std::vector<std::string> TransferOracle::searchStationNames(const std::string& text) {
  std::vector<std::string> out;
  try {
    auto st = copy_->prepare("SELECT DISTINCT  zdname FROM ZD_XX WHERE zdname LIKE ?");
    // % and _ in the text remain wildcards. Any error from prepare, bind or step, such as an
    // over-long pattern, ends in an empty list.
    st.bind(1, "%" + text + "%");
    while (st.step()) out.push_back(st.text(0));
  } catch (const std::exception&) {
    out.clear();  // the statement failed: no suggestions
  }
  return out;
}

int64_t TransferOracle::countStations(const std::string& from, const std::string& to, int64_t lineCode, int64_t sxx,
                                      std::string& terminal) {
  std::string sql;
  if (sxx == 1) {
    sql = "SELECT zdname FROM ZD_XX WHERE line=" + std::to_string(lineCode) + " AND sxx=1 ORDER BY zd DESC";
  } else if (sxx == 0) {
    sql = "SELECT zdname FROM ZD_XX WHERE line=" + std::to_string(lineCode) + " AND sxx=0 ORDER BY zd";
  } else {
    // A direction other than 0 or 1 returns before any row is read, and terminal is left as the
    // caller gave it.
    return 0;
  }
  auto st = copy_->prepare(sql);
  int64_t boarding = 0, alighting = 0;
  // Each later match overwrites the earlier one, a missing name keeps index 0, and from is tested
  // first, so from equal to to sets only boarding. terminal ends as the last row's name.
  for (int64_t i = 0; st.step(); ++i) {
    const std::string name = st.text(0);
    if (name == from) {
      boarding = i;
    } else if (name == to) {
      alighting = i;
    }
    terminal = name;
  }
  return std::llabs(alighting - boarding);
}

trip::TransferStep TransferOracle::getTransferSteps(const TransferBean& plan) {
  trip::TransferStep out;
  out.startSta = plan.startSta;
  out.endSta = plan.endSta;
  auto leg = [&](const std::string& board, const std::string& to, int64_t line, const std::optional<std::string>& name,
                 int64_t sxx) {
    std::string terminal;
    const int64_t n = countStations(board, to, line, sxx, terminal);
    StepBean s;
    s.lineCode = line;
    s.lineName = name;
    s.sxx = sxx;
    s.zdName = board;
    s.type = 0;
    s.description =
        "在" + board + "上车，乘坐" + *name + "（方向：" + terminal + "）" + "经过" + std::to_string(n) + "站";
    out.steps.push_back(s);
  };
  auto foot = [&](const std::string& at, const std::string& text) {
    StepBean s;
    s.zdName = at;
    s.type = 1;
    s.description = text;
    out.steps.push_back(s);
  };
  if (plan.passStation.empty()) {
    leg(*plan.startSta, *plan.endSta, *plan.lineCode, plan.lineName, *plan.sxx);
  } else {
    const auto& second = plan.passStation[0];
    // The change stop ends the first leg and starts the second.
    leg(*plan.startSta, *plan.zdname, *plan.lineCode, plan.lineName, *plan.sxx);
    foot(*plan.zdname, "在" + *plan.zdname + "下车，步行至 " + *plan.zdname);
    leg(*plan.zdname, *plan.endSta, *second.lineCode, second.lineName, *second.sxx);
  }
  foot(*plan.endSta, "在" + *plan.endSta + "下车，到达终点站");
  return out;
}

std::string describe(const std::vector<TransferBean>& plans) {
  std::ostringstream out;
  for (const auto& p : plans) {
    out << p.lineCode.value_or(-1) << "/" << p.lineName.value_or("-") << "/" << p.sxx.value_or(-1);
    if (!p.passStation.empty()) {
      const auto& s = p.passStation[0];
      out << " @" << p.zdname.value_or("-") << "#" << p.zd.value_or(-1) << " -> " << s.lineCode.value_or(-1) << "/"
          << s.lineName.value_or("-") << "/" << s.sxx.value_or(-1) << "#" << s.zd.value_or(-1);
    }
    out << "\n";
  }
  return out.str();
}
