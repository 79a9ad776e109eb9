/*
 * Compares dotted version strings numerically. leadingInteger parses a signed integer prefix, and
 * parts splits the text after the major at each dot. compare decides on the major first, then on
 * the remaining parts, padded with zeros and compared lexicographically as vectors.
 */
#include "shell/VersionCheck.h"

#include <cctype>
#include <vector>

namespace shell {

long long VersionCheck::leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // Only one sign is taken; "--3" stops at the second '-' and reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Absurdly long numbers stop growing rather than overflow.
    if (value < 100000000000000000LL) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

namespace {
// Every dot yields a part, so "2." gives {2, 0} and "2..3" gives {2, 0, 3}, an empty piece reading
// as 0.
std::vector<long long> parts(const std::string& rest) {
  std::vector<long long> out;
  size_t pos = 0;
  while (true) {
    const size_t dot = rest.find('.', pos);
    out.push_back(
        VersionCheck::leadingInteger(rest.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos)));
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  return out;
}
}  // namespace

VersionCheck::Verdict VersionCheck::compare(const std::string& store, const std::string& installed) {
  if (store == installed) return Verdict::Nothing;
  const size_t sd = store.find('.'), id = installed.find('.');
  if (sd == std::string::npos || id == std::string::npos) return Verdict::Nothing;
  const long long sMajor = leadingInteger(store.substr(0, sd)), iMajor = leadingInteger(installed.substr(0, id));
  if (sMajor < iMajor) return Verdict::Nothing;
  if (sMajor > iMajor) return Verdict::Newer;
  // For 1.2.10 against 1.2.9 this gives {2, 10} against {2, 9}; vector comparison finds 10 > 9, so
  // the verdict is Newer.
  auto s = parts(store.substr(sd + 1)), i = parts(installed.substr(id + 1));
  const size_t n = std::max(s.size(), i.size());
  s.resize(n, 0);
  i.resize(n, 0);
  if (s > i) return Verdict::Newer;
  if (s < i) return Verdict::Older;
  return Verdict::Nothing;
}

}  // namespace shell
