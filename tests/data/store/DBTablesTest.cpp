/*
 * Checks the twelve table names from data::tableLayouts in creation order, and that creationText
 * puts a layout's name and then its columns into CREATE TABLE IF NOT EXISTS text, leaving no %@
 * mark unfilled.
 */
#include "data/store/DBTables.h"

#include <gtest/gtest.h>

namespace {

TEST(DBTablesTest, TwelveTablesInCreationOrder) {
  std::vector<std::string> names;
  for (const auto& l : data::tableLayouts()) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ZD_XX", "line_info", "bus_info", "station_his_info", "phone_switch_city",
                                             "line_his_info", "bus_time", "ZD_Ver", "transfer_his2", "transfer2_his",
                                             "interface_info", "advert_info"}));
}

TEST(DBTablesTest, CreationTextFillsNameThenColumns) {
  const auto& l = data::tableLayouts();
  // Index 3 is station_his_info and index 8 is transfer_his2 in the order checked above, so these
  // lookups rely on that order.
  EXPECT_EQ(data::creationText(l[3]), "CREATE TABLE IF NOT EXISTS station_his_info(stationName TEXT PRIMARY KEY)");
  EXPECT_EQ(
      data::creationText(l[8]),
      "CREATE TABLE IF NOT EXISTS transfer_his2( addrName TEXT  PRIMARY KEY, type INTEGER, lat TEXT,  lng TEXT  )");
  // Every mark is filled, none is left over.
  for (const auto& layout : l) EXPECT_EQ(data::creationText(layout).find("%@"), std::string::npos) << layout.name;
}

}  // namespace
