#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTest.h"
#include "PlainTables.h"
#include "StubServer.h"
#include "data/CityManager.h"
#include "data/ConstData.h"
#include "lines/LineScreens.h"
#include "platform/sql/Statement.h"
#include "platform/ui/App.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

// Fixture of the screen tests: a fresh city manager in a temporary home whose
// stop table is the real Staten Island network, loaded through the city
// manager from a stub query service; the screen registry holds the line and
// station screens and the bundle's screen definitions.
class ScreenTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    data::ConstData::reset();
    data::CityManager::resetInstance();
    data::ConstData::setQueryUrl(server_.url("/tolmschedule/PhoneQueryAction"));
    server_.reply("/tolmschedule/PhoneQueryAction!getZDXX.shtml",
                  readFile(testsupport::sharedDataDir() / "staten-island-stops.json"));
    server_.reply("/tolmschedule/PhoneQueryAction!getVersion.shtml", R"({"versionNumber":"3"})");
    ASSERT_TRUE(data::CityManager::getInstance()->updateCityServer(false)) << consoleText();
    platform::ui::ScreenRegistry::unregisterAll();
    platform::ui::ScreenDefinitions::shared().reset();
    lines::registerScreens();
    registerMoreScreens();
  }
  void TearDown() override {
    platform::ui::ScreenRegistry::unregisterAll();
    platform::ui::ScreenDefinitions::shared().reset();
    AppTest::TearDown();
    data::CityManager::resetInstance();
    data::ConstData::reset();
  }
  std::string consoleText() const {
    std::string out;
    for (const auto& l : console_->lines()) out += l + "\n";
    return out;
  }
  // Screens of other folders that a case needs (the search container).
  virtual void registerMoreScreens() {}

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Rows of a one-column query of the local database, as text.
  static std::vector<std::string> column(const std::string& sql) {
    auto st = data::CityManager::getInstance()->getDBHelper()->getDB()->prepare(sql);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
  }
  // The texts of the rows a table shows now, top to bottom.
  static std::vector<std::string> visibleTexts(platform::ui::TableView& table) {
    std::vector<std::string> out;
    for (const auto& ip : table.indexPathsForVisibleRows())
      if (auto cell = table.cellForRowAtIndexPath(ip)) out.push_back(cell->textLabel()->text());
    return out;
  }
  // The texts of every row of a table as the rider reads them dragging it
  // from its top to its end, half its height at a time, by each row's place
  // ("<never shown>" for a row that never came into view).
  static std::vector<std::string> everyRowText(platform::ui::App& app, platform::ui::TableView& table) {
    std::vector<std::string> out(static_cast<size_t>(table.numberOfRowsInSection(0)), "<never shown>");
    table.setContentOffset({0, table.minContentOffset().y});
    for (;;) {
      for (const auto& ip : table.indexPathsForVisibleRows())
        if (auto cell = table.cellForRowAtIndexPath(ip))
          out.at(static_cast<size_t>(ip.row)) = cell->textLabel()->text();
      const auto shown = table.bounds();
      if (shown.minY() >= table.maxContentOffset().y) return out;
      app.drag(table.convertPointToWindow({shown.midX(), shown.minY() + shown.height() * 0.75}),
               {0, -shown.height() / 2});
      if (table.bounds().minY() <= shown.minY()) return out;  // the drag moved nothing
    }
  }
  // The stop names that contain `text` (LIKE's reading) as the station
  // search's query lists them on a copy of the stop table without the
  // store's lookup indexes (made on the first call).
  static std::vector<std::string> stopNamesOnPlainTable(const std::string& text) {
    auto db = data::CityManager::getInstance()->getDBHelper()->getDB();
    if (testsupport::rowTexts(*db, "SELECT name FROM pragma_database_list WHERE name = 'plain'").empty())
      testsupport::copyToPlainTables(*db);
    return testsupport::rowTexts(*db, "SELECT DISTINCT zdName FROM plain.ZD_XX WHERE zdName LIKE ?", "%" + text + "%");
  }
  // Types each text with a letter after a wildcard, the texts that find most
  // names, into `bar` (in search mode) and expects every stop name it finds
  // to come into view in `list`, dragged to the last, in the order of the
  // query on the stop table.
  static void expectEveryNameOfAWildcardTextInView(platform::ui::App& app, platform::ui::SearchBar& bar,
                                                   platform::ui::TableView& list) {
    for (const std::string text : {"_S", "_ST", "A%", "A%E"}) {
      SCOPED_TRACE(text);
      bar.replaceText(text);
      const auto want = stopNamesOnPlainTable(text);
      ASSERT_GT(want.size(), 100u);
      EXPECT_EQ(everyRowText(app, list), want);
    }
  }
  // Where the screenshots of the screens go.
  static std::filesystem::path snapshotPath(const std::string& name) { return testsupport::screenshotPath(name); }

  StubServer server_;
};

// The search tabs in a search container inside a navigation controller, as
// the home screen opens them. In this folder the container is a plain tab
// bar controller of the same name, with its tabs from the screen definitions.
class SearchTabsTest : public ScreenTest {
 protected:
  void registerMoreScreens() override {
    platform::ui::ScreenRegistry::registerScreen("BusTabBarCtrl",
                                                 [] { return std::make_shared<platform::ui::TabBarController>(); });
  }
  // Opens the container with the tab of `index` selected.
  void open(int index = 0) {
    tabs_ =
        std::dynamic_pointer_cast<platform::ui::TabBarController>(platform::ui::ScreenRegistry::make("BusTabBarCtrl"));
    ASSERT_TRUE(tabs_);
    nav_ = platform::ui::NavigationController::withRoot(tabs_);
    app_ = std::make_unique<platform::ui::App>(nav_);
    if (index != 0) {
      ASSERT_TRUE(app_->selectTab(index));
    }
  }
  template <class T>
  std::shared_ptr<T> tab(int index) {
    return std::dynamic_pointer_cast<T>(tabs_->viewControllers().at(static_cast<size_t>(index)));
  }

  std::shared_ptr<platform::ui::TabBarController> tabs_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::unique_ptr<platform::ui::App> app_;
};

// One search tab of the container, opened with that tab selected: its history
// and results tables, and the rider's tap on the search bar and typing.
template <class Screen, int Index>
class SearchTabTest : public SearchTabsTest {
 protected:
  void SetUp() override {
    SearchTabsTest::SetUp();
    open(Index);
    screen_ = tab<Screen>(Index);
    ASSERT_TRUE(screen_);
  }
  platform::ui::TableView& history() { return *screen_->_tableResult; }
  platform::ui::TableView& results() { return *screen_->_searchDisplay->searchResultsTableView(); }
  // Taps the search bar and types, as the rider does.
  void search(const std::string& text) {
    ASSERT_TRUE(app_->tapView(screen_->_searchBar));
    if (!text.empty()) {
      ASSERT_TRUE(app_->typeText(text));
    }
  }

  std::shared_ptr<Screen> screen_;
};
