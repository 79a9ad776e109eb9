/*
 * Holds the twelve table layouts of the local database and turns each one into its creation
 * statement by filling its "%@" marks, in order, with the table name and then the column names. It
 * also holds the extra index statements. `tableLayouts` and `lookupIndexTexts` build their vectors
 * once, on the first call, as function statics and hand out references to them; `creationText`
 * keeps no state.
 */
#include "data/store/DBTables.h"

namespace data {

// A layout's columns must number one less than its format's marks: a mark beyond the last column
// makes `creationText` throw std::out_of_range from at(), and a surplus column is simply left out.
const std::vector<TableLayout>& tableLayouts() {
  // The spacing inside the formats is part of the stored schema texts.
  static const std::vector<TableLayout> layouts = {
      {"ZD_XX",
       {"line", "lineName", "zd", "zdname", "sxx", "jd", "wd", "zdjl"},
       "CREATE TABLE IF NOT EXISTS %@(%@ INTEGER, %@ TEXT, %@ INTEGER, %@ TEXT,%@ INTEGER,%@ REAL,%@ REAL,%@ REAL)"},
      {"line_info",
       {"gid", "lineCode", "sxx", "lineName", "beginStation", "endStation"},
       "CREATE TABLE IF NOT EXISTS %@(%@ INTEGER PRIMARY KEY,%@ INTEGER, %@ INTEGER,%@ TEXT, %@ TEXT, %@ TEXT)"},
      {"bus_info",
       {"gid", "lat", "lng", "busCode", "sxx", "lineId", "leftDistance", "leftStation"},
       "CREATE TABLE IF NOT EXISTS %@(%@ TEXT PRIMARY KEY, %@ TEXT, %@ TEXT, %@ TEXT, %@ TEXT,%@ INTEGER,%@ TEXT,%@ "
       "INTEGER)"},
      {"station_his_info", {"stationName"}, "CREATE TABLE IF NOT EXISTS %@(%@ TEXT PRIMARY KEY)"},
      {"phone_switch_city",
       {"cityCode", "cityName", "serverPort", "centerX", "centerY", "ip", "goServerPort"},
       "CREATE TABLE IF NOT EXISTS %@(%@ INTEGER PRIMARY KEY, %@ TEXT, %@ TEXT,%@ TEXT,%@ TEXT,%@ TEXT,%@ TEXT)"},
      {"line_his_info",
       {"lineHisId", "lineName", "sxx", "beginStation", "endStation"},
       "CREATE TABLE IF NOT EXISTS %@(%@ INTEGER,%@ TEXT, %@ INTEGER, %@ TEXT,%@ TEXT)"},
      {"bus_time",
       {"gid", "lineCode", "sxx", "beginTime", "endTime"},
       "CREATE TABLE IF NOT EXISTS %@(%@ TEXT PRIMARY KEY, %@ TEXT, %@ TEXT, %@ TEXT, %@ TEXT)"},
      {"ZD_Ver", {"ver"}, "CREATE TABLE IF NOT EXISTS %@(%@ TEXT)"},
      {"transfer_his2",
       {"addrName", "type", "lat", "lng"},
       "CREATE TABLE IF NOT EXISTS %@( %@ TEXT  PRIMARY KEY, %@ INTEGER, %@ TEXT,  %@ TEXT  )"},
      {"transfer2_his",
       {"addrName", "type", "lat", "lng"},
       "CREATE TABLE IF NOT EXISTS %@( %@ TEXT  PRIMARY KEY, %@ INTEGER, %@ TEXT,  %@ TEXT  )"},
      {"interface_info",
       {"gid", "icon", "iconType", "title", "webURL", "drawable", "path"},
       "CREATE TABLE IF NOT EXISTS %@( %@ INTEGER  PRIMARY KEY, %@ TEXT, %@ TEXT, %@ TEXT, %@ TEXT, %@ INTEGER,%@ "
       "TEXT)"},
      {"advert_info",
       {"page", "showType", "delay", "webURL", "interfaces"},
       "CREATE TABLE IF NOT EXISTS %@( %@ TEXT PRIMARY KEY,%@ TEXT, %@ INTEGER, %@ TEXT, %@ BLOB)"},
  };
  return layouts;
}

// Reads the format left to right and copies every byte except the marks. For example, ZD_Ver with
// the format "CREATE TABLE IF NOT EXISTS %@(%@ TEXT)" gives "CREATE TABLE IF NOT EXISTS ZD_Ver(ver
// TEXT)".
std::string creationText(const TableLayout& layout) {
  std::string out;
  size_t next = 0;  // 0: the table name, then the columns in order
  for (size_t i = 0; i < layout.format.size(); ++i) {
    // On the last byte, compare() shortens the span to one byte, so a lone trailing "%" is not
    // equal to "%@" and is copied as is.
    if (layout.format.compare(i, 2, "%@") == 0) {
      out += next == 0 ? layout.name : layout.columns.at(next - 1);
      ++next;
      // Steps past the "@" so that it is not copied after the name.
      ++i;
    } else {
      out += layout.format[i];
    }
  }
  return out;
}

// IF NOT EXISTS lets these run on every open; an index already in the file is left alone.
const std::vector<std::string>& lookupIndexTexts() {
  static const std::vector<std::string> texts = {
      "CREATE INDEX IF NOT EXISTS line_info_lineCode_sxx ON line_info(lineCode, sxx)",
  };
  return texts;
}

}  // namespace data
