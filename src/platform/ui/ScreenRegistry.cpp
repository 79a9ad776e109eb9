/*
 * Holds the screen definitions parsed from JSON and the factories that make screens by class name.
 * The definition queries load the bundle's screens.json on first use. make builds a screen; for a
 * tab container it also builds each tab's screen through the same factories and applies the
 * titles, images and selected index from the definitions.
 */
#include "platform/ui/ScreenRegistry.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/core/Console.h"
#include "platform/graphics/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

ScreenDefinitions& ScreenDefinitions::shared() {
  static ScreenDefinitions defs;
  return defs;
}

void ScreenDefinitions::reset() {
  loaded_ = false;
  initial_.clear();
  segues_.clear();
  tabs_.clear();
  selected_.clear();
}

void ScreenDefinitions::ensureLoaded() {
  if (loaded_) return;
  // loaded_ is set before loading, so a missing or unreadable file is not tried again on every
  // query; only reset clears it.
  loaded_ = true;
  auto path = platform::Bundle::pathForResource("screens", "json");
  if (!path) {
    platform::Console::print("screen definitions: no screens.json in the bundle");
    return;
  }
  load(*path);
}

bool ScreenDefinitions::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Marks the definitions as loaded, so a later query does not fall back to the bundle's file.
    loaded_ = true;
    platform::Console::print("screen definitions: cannot read " + file.string());
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadText(text);
}

bool ScreenDefinitions::loadText(const std::string& text) {
  // Earlier definitions, including added segues, are dropped rather than merged.
  reset();
  loaded_ = true;
  using nlohmann::json;
  // With exceptions off, bad text parses to a discarded value, which then fails the object check
  // below.
  json doc = json::parse(text, nullptr, false);
  // A missing or non-string key gives an empty string.
  auto str = [](const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (!doc.is_object()) {
    platform::Console::print("screen definitions: not a JSON object");
    return false;
  }
  initial_ = str(doc, "initial");
  if (auto s = doc.find("segues"); s != doc.end() && s->is_array()) {
    for (const auto& seg : *s) {
      if (!seg.is_object()) continue;
      const std::string from = str(seg, "from"), id = str(seg, "id"), to = str(seg, "to");
      // A segue needs all three fields; a later duplicate of from and id replaces the earlier one.
      if (!from.empty() && !id.empty() && !to.empty()) segues_[{from, id}] = to;
    }
  }
  if (auto s = doc.find("screens"); s != doc.end() && s->is_object()) {
    for (const auto& [name, def] : s->items()) {
      if (!def.is_object()) continue;
      if (auto t = def.find("tabs"); t != def.end() && t->is_array()) {
        // The tab list exists for this screen even when no entry is valid; entries without a
        // screen are skipped.
        auto& list = tabs_[name];
        for (const auto& tab : *t)
          if (tab.is_object() && !str(tab, "screen").empty())
            list.push_back({str(tab, "screen"), str(tab, "title"), str(tab, "image"), str(tab, "selectedImage")});
      }
      // Only an integer is taken; otherwise selectedTab falls back to 0.
      if (auto sel = def.find("selected"); sel != def.end() && sel->is_number_integer())
        selected_[name] = sel->get<int>();
    }
  }
  return true;
}

std::optional<std::string> ScreenDefinitions::destination(const std::string& sourceClass,
                                                          const std::string& identifier) {
  ensureLoaded();
  auto it = segues_.find({sourceClass, identifier});
  if (it == segues_.end()) return std::nullopt;
  return it->second;
}

std::vector<TabDefinition> ScreenDefinitions::tabs(const std::string& screenClass) {
  ensureLoaded();
  auto it = tabs_.find(screenClass);
  // Returns a copy; an unknown class gives an empty list.
  return it == tabs_.end() ? std::vector<TabDefinition>{} : it->second;
}

int ScreenDefinitions::selectedTab(const std::string& screenClass) {
  ensureLoaded();
  auto it = selected_.find(screenClass);
  return it == selected_.end() ? 0 : it->second;
}

std::string ScreenDefinitions::initialScreen() {
  ensureLoaded();
  return initial_;
}

void ScreenDefinitions::addSegue(const std::string& sourceClass, const std::string& identifier,
                                 const std::string& destinationClass) {
  // Loading first keeps the first-use load, which resets everything, from discarding this segue.
  ensureLoaded();
  segues_[{sourceClass, identifier}] = destinationClass;
}

std::map<std::string, ScreenRegistry::Factory>& ScreenRegistry::factories() {
  static std::map<std::string, Factory> map;
  return map;
}

void ScreenRegistry::registerScreen(const std::string& className, Factory factory) {
  // Registering a name again replaces its factory.
  factories()[className] = std::move(factory);
}

bool ScreenRegistry::isRegistered(const std::string& className) { return factories().count(className) > 0; }

void ScreenRegistry::unregisterAll() { factories().clear(); }

std::shared_ptr<ViewController> ScreenRegistry::make(const std::string& className) {
  auto it = factories().find(className);
  // An empty factory counts as unknown, and so does one that returns nullptr.
  if (it == factories().end() || !it->second) return nullptr;
  auto screen = it->second();
  if (!screen) return nullptr;
  screen->setScreenClassName(className);
  if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen)) {
    std::vector<std::shared_ptr<ViewController>> children;
    for (const auto& def : ScreenDefinitions::shared().tabs(className)) {
      // Tabs are made through make itself, so a tab that is itself a tab container gets its own
      // tabs.
      auto child = make(def.screen);
      if (!child) {
        platform::Console::print("screen definitions: no screen class \"" + def.screen + "\" for a tab of " +
                                 className);
        // A tab whose class is unregistered is left out and the later tabs shift down, so the
        // selected index applies to the tabs actually made.
        continue;
      }
      auto item = child->tabBarItem();
      item->title = def.title;
      if (!def.image.empty()) item->image = Image::named(def.image);
      if (!def.selectedImage.empty()) item->selectedImage = Image::named(def.selectedImage);
      children.push_back(child);
    }
    // With no tab made, the container keeps whatever controllers its factory gave it.
    if (!children.empty()) {
      tabs->setViewControllers(children);
      tabs->setSelectedIndex(ScreenDefinitions::shared().selectedTab(className));
    }
  }
  return screen;
}

}  // namespace platform::ui
