#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/Table.h"

namespace data {

// The layout of one of the twelve tables of the local database: its name, its
// columns in order and the creation text with "%@" marks for the table name
// and then each column name.
struct TableLayout {
  std::string name;
  std::vector<std::string> columns;
  std::string format;
};

// The twelve tables in creation order: ZD_XX, line_info, bus_info,
// station_his_info, phone_switch_city, line_his_info, bus_time, ZD_Ver,
// transfer_his2, transfer2_his, interface_info, advert_info.
const std::vector<TableLayout>& tableLayouts();

// The creation statement of a table: its format with the marks filled in.
std::string creationText(const TableLayout& layout);

// Lookup indexes for the screens' queries on a large city: a line
// direction's row. (The rows of a stop name and of a line direction are
// known from indexes kept in memory; a file made before keeps its index on
// the stop table until the next update replaces that table.) They change no
// table, row or result, only how fast the rows are found.
const std::vector<std::string>& lookupIndexTexts();

// The typed table and column definitions the database owner holds. Only the
// menu (`interface`) and advert (`advert`) tables are used through them; the
// others are reached by SQL text. Immutable after construction.
struct DBTables {
  template <class T>
  using Column = platform::sql::Column<T>;
  using Table = platform::sql::Table;
  using Blob = platform::sql::Blob;

  Table ZDXX{"ZD_XX"};
  Column<int64_t> ZDXX_line{"line"};
  Column<std::optional<std::string>> ZDXX_lineName{"lineName"};
  Column<int64_t> ZDXX_zd{"zd"};
  Column<std::string> ZDXX_zdname{"zdname"};
  Column<int64_t> ZDXX_sxx{"sxx"};
  Column<double> ZDXX_jd{"jd"};
  Column<double> ZDXX_wd{"wd"};
  Column<double> ZDXX_zdjl{"zdjl"};

  Table lineInfo{"line_info"};
  Column<int64_t> lineInfo_lineCode{"lineCode"};
  Column<int64_t> lineInfo_sxx{"sxx"};
  Column<std::optional<std::string>> lineInfo_lineName{"lineName"};
  Column<std::string> lineInfo_beginStation{"beginStation"};
  Column<std::string> lineInfo_endStation{"endStation"};

  Table interface { "interface_info" };
  Column<int64_t> interface_gid{"gid"};
  Column<std::string> interface_icon{"icon"};
  Column<std::string> interface_iconType{"iconType"};
  Column<std::string> interface_title{"title"};
  Column<std::string> interface_webURL{"webURL"};
  Column<std::optional<int64_t>> interface_drawable{"drawable"};
  Column<std::optional<std::string>> interface_path{"path"};

  Table advert{"advert_info"};
  Column<std::string> advert_page{"page"};
  Column<std::string> advert_showType{"showType"};
  Column<int64_t> advert_delay{"delay"};
  Column<std::optional<Blob>> advert_interfaces{"interfaces"};
};

}  // namespace data
