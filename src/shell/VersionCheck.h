#pragma once

#include <string>

namespace shell {

// How the store's published version compares with the installed one, as the
// home screen's version check reads them. Pure functions; any thread.
class VersionCheck {
 public:
  enum class Verdict {
    Nothing,  // equal, unreadable, or an older major: no prompt, no print
    Newer,    // the store has a newer version: prompt
    Older,    // same major, lower rest: print "版本比现有版本低！"
  };

  // Versions without a "." decide nothing. Majors (the text before the first
  // ".") compare as integers; with equal majors the rest is compared part by
  // part as integers, a missing part counting as 0, so that 1.2.10 is newer
  // than 1.2.9 and 1.05 equals 1.5.
  static Verdict compare(const std::string& store, const std::string& installed);
  // The leading integer of a text: leading white space and a sign allowed,
  // the digits up to the first other character, 0 when there are none.
  static long long leadingInteger(const std::string& text);

  VersionCheck() = delete;
};

}  // namespace shell
