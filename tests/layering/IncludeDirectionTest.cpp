// Keeps the layers' dependencies one-way: a source file may include headers of
// its own folder and of the folders below it, never of a layer above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "AppTest.h"

namespace fs = std::filesystem;

namespace {
// The folder of `src/` a path belongs to ("platform/ui", "data", "lines", ...).
std::string layerOf(const std::string& relative) {
  // Platform paths keep two segments: searching for '/' from index 9, just past "platform/", cuts
  // "platform/sql/Connection.h" to "platform/sql"; with no second slash, substr up to npos returns
  // the whole path.
  if (relative.rfind("platform/", 0) == 0) {
    const auto slash = relative.find('/', 9);
    return relative.substr(0, slash);
  }
  // Other paths keep their first segment; a file lying directly in src yields its own file name,
  // which has no rule and stops the test.
  return relative.substr(0, relative.find('/'));
}

// Maps each layer to the layers its files may include, its own among them; the function-local
// statics are built on the first call and shared by every later one.
const std::map<std::string, std::set<std::string>>& allowed() {
  static const std::set<std::string> platform = {
      "platform/core", "platform/sql",      "platform/net",    "platform/graphics", "platform/ui",
      "platform/map",  "platform/location", "platform/speech", "platform/sound",    "platform/web"};
  // Takes base by value, so adding to the copy leaves the shared platform set unchanged for the
  // other rules.
  auto with = [](std::set<std::string> base, std::initializer_list<std::string> more) {
    base.insert(more.begin(), more.end());
    return base;
  };
  // Layers from rows up to app may include every platform folder, while data may reach only core,
  // sql and net.
  static const std::map<std::string, std::set<std::string>> rules = {
      {"platform/core", {"platform/core"}},
      {"platform/sql", {"platform/core", "platform/sql"}},
      {"platform/net", {"platform/core", "platform/net"}},
      {"platform/graphics", {"platform/core", "platform/graphics"}},
      {"platform/ui", {"platform/core", "platform/graphics", "platform/ui"}},
      {"platform/map", {"platform/core", "platform/graphics", "platform/ui", "platform/location", "platform/map"}},
      {"platform/location", with({"platform/core"}, {"platform/location"})},
      {"platform/speech", with({"platform/core", "platform/sound"}, {"platform/speech"})},
      {"platform/sound", with({"platform/core"}, {"platform/sound"})},
      {"platform/web", with({"platform/core", "platform/net", "platform/graphics", "platform/ui"}, {"platform/web"})},
      {"data", {"platform/core", "platform/sql", "platform/net", "data"}},
      {"rows", with(platform, {"data", "rows"})},
      {"lines", with(platform, {"data", "rows", "lines"})},
      {"trip", with(platform, {"data", "rows", "trip"})},
      {"shell", with(platform, {"data", "rows", "lines", "trip", "shell"})},
      {"app", with(platform, {"data", "rows", "lines", "trip", "shell", "app"})},
  };
  return rules;
}
}  // namespace

TEST(IncludeDirectionTest, NoLayerIncludesALayerAboveIt) {
  const fs::path src = testsupport::sourceDir() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  // Captures the quoted path of an #include line, allowing spaces around the #; angle-bracket
  // includes never match, so system and library headers are not checked.
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const std::string layer = layerOf(relative);
    auto rule = allowed().find(layer);
    // Every folder under src must be a key of the rules, so adding a folder means giving it a rule
    // here first.
    ASSERT_NE(rule, allowed().end()) << "a folder without a place among the layers: " << layer;
    std::ifstream in(entry.path());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1];
      if (target.find('/') == std::string::npos) continue;  // a header beside the file
      const std::string targetLayer = layerOf(target);
      if (!allowed().count(targetLayer)) continue;  // not one of ours
      EXPECT_TRUE(rule->second.count(targetLayer))
          << relative << ":" << number << " includes " << target << " from the layer above, " << targetLayer;
    }
  }
  // Guards against a walk that finds almost no files, which would let the test pass while checking
  // next to nothing.
  EXPECT_GT(files, 50);
}
