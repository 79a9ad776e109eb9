#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class ViewController;

// One tab of a tab container in the screen definitions.
struct TabDefinition {
  std::string screen;
  std::string title;
  std::string image;          // bundle image name, may be empty
  std::string selectedImage;  // bundle image name, may be empty
};

// The screen definitions (resources/screens.json): which screen class each
// segue identifier opens from which screen class, the tabs of the tab
// containers, and the first screen. Loaded from the bundle on first use;
// a missing or malformed file gives empty definitions and one console line.
// Process-wide; main thread.
//
//   { "initial": "rootViewController",
//     "screens": { "BusTabBarCtrl": { "tabs": [ { "screen": "LineQueryViewCtrl",
//                    "title": "线路", "image": "tab_line" } ], "selected": 0 } },
//     "segues": [ { "from": "LineQueryViewCtrl", "id": "toLineTable", "to": "LineTabBarCtrl" } ] }
class ScreenDefinitions {
 public:
  static ScreenDefinitions& shared();

  // Reads the file; false (and empty definitions) when it is unusable.
  bool load(const std::filesystem::path& file);
  bool loadText(const std::string& json);
  // Empties the definitions; the next use loads the bundle's file again.
  void reset();

  std::optional<std::string> destination(const std::string& sourceClass, const std::string& identifier);
  std::vector<TabDefinition> tabs(const std::string& screenClass);
  int selectedTab(const std::string& screenClass);
  std::string initialScreen();
  // Adds or replaces one segue (tests, and screens made in code).
  void addSegue(const std::string& sourceClass, const std::string& identifier, const std::string& destinationClass);

 private:
  void ensureLoaded();
  bool loaded_ = false;
  std::string initial_;
  std::map<std::pair<std::string, std::string>, std::string> segues_;
  std::map<std::string, std::vector<TabDefinition>> tabs_;
  std::map<std::string, int> selected_;
};

// Makes screens by class name. Each screen class registers a factory once
// (at start-up, or a static registrar in its file); segues and tab
// containers make their screens through it. Process-wide; main thread.
class ScreenRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;

  static void registerScreen(const std::string& className, Factory factory);
  static bool isRegistered(const std::string& className);
  // A new screen of the class (its screen class name set, and the tabs of a
  // tab container made from the definitions); nullptr for an unknown class.
  static std::shared_ptr<ViewController> make(const std::string& className);
  static void unregisterAll();

 private:
  static std::map<std::string, Factory>& factories();
};

}  // namespace platform::ui
