/*
 * Turns one script line into a ScriptCommand value, and a command back into the line the script
 * front-end echoes. parse trims the line and treats blank and #-lines as Kind::None. It looks the
 * first word up in the command table and reads the rest of the line according to the command's
 * kind, using small helpers for numbers, whitespace-split words and the optionally quoted TEXT
 * argument. tap and longpress start as text kinds and become point kinds only when the rest reads
 * as two numbers. describe writes texts back through quoted(), whose escapes textArgument undoes,
 * so an echoed text parses to the same text.
 */
#include "app/ScriptCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using Error = ScriptCommand::Error;

// Strips spaces, tabs, CR and LF at both ends; "  tap 1 2\r" gives "tap 1 2", and an all-blank
// string gives an empty one.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// A finite number filling the whole word.
std::optional<double> number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // The end pointer must reach the word's end, so "12px" is refused even though strtod reads 12;
  // isfinite refuses "inf" and "nan", which strtod accepts.
  if (end != word.c_str() + word.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Splits on the whitespace the stream skips, so runs of spaces or tabs never give empty words.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The TEXT argument: the rest of the line, or one quoted text.
std::variant<std::string, Error> textArgument(const std::string& rest) {
  // An unquoted rest is taken whole, inner spaces included; parse has already trimmed it, so its
  // ends carry no spaces.
  if (rest.empty() || rest.front() != '"') return rest;
  std::string out;
  for (size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    // Only a backslash before a quote or another backslash is an escape; any other backslash is
    // kept as it stands.
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
      out += rest[++i];
    } else if (c == '"') {
      // Only whitespace may follow the closing quote; anything else makes the whole line an error.
      if (!trim(rest.substr(i + 1)).empty()) return Error{"text after the closing quote"};
      return out;
    } else {
      out += c;
    }
  }
  // Reached when the closing quote never came, including a line whose last quote is escaped.
  return Error{"a quote that is not closed"};
}

// Puts a backslash before each quote and backslash, the two escapes textArgument reads back.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Uses the stream's default format of six significant digits, so 12.5 prints as "12.5" and 1234567
// as "1.23457e+06".
std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Lookup is by the exact, case-sensitive word; tap and longpress map to their text kinds, which
// parse may turn into point kinds.
const std::map<std::string, Kind>& commandWords() {
  static const std::map<std::string, Kind> m = {{"tap", Kind::TapText},
                                                {"longpress", Kind::LongPressText},
                                                {"drag", Kind::Drag},
                                                {"type", Kind::Type},
                                                {"delete", Kind::Delete},
                                                {"return", Kind::Return},
                                                {"back", Kind::Back},
                                                {"alert", Kind::Alert},
                                                {"tab", Kind::Tab},
                                                {"wait", Kind::Wait},
                                                {"screenshot", Kind::Screenshot},
                                                {"outline", Kind::Outline},
                                                {"quit", Kind::Quit}};
  return m;
}

// What the TEXT argument of each command that takes one stands for.
const std::map<Kind, const char*>& textArgumentNames() {
  // Read with at() in parse, which throws for a missing kind, so only these four kinds may reach
  // that call.
  static const std::map<Kind, const char*> m = {{Kind::Type, "the text to type"},
                                                {Kind::Alert, "the button (title or index)"},
                                                {Kind::Tab, "the tab (title or index)"},
                                                {Kind::Screenshot, "the PNG file"}};
  return m;
}

}  // namespace

std::variant<ScriptCommand, Error> ScriptCommand::parse(const std::string& raw) {
  const std::string line = trim(raw);
  ScriptCommand c;
  // A blank or # line returns the default command, whose kind is None.
  if (line.empty() || line.front() == '#') return c;
  const auto space = line.find_first_of(" \t");
  const std::string word = line.substr(0, space);
  // The word ends at the first space or tab; with none, rest is empty.
  const std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
  const auto known = commandWords().find(word);
  if (known == commandWords().end()) return Error{"unknown command \"" + word + "\""};
  c.kind = known->second;
  const auto args = words(rest);
  // Prefixes any error with the command word. A quoted empty text ("") also counts as missing.
  auto needsText = [&](const char* what) -> std::optional<Error> {
    auto t = textArgument(rest);
    if (auto* e = std::get_if<Error>(&t)) return Error{word + ": " + e->message};
    c.text = std::get<std::string>(t);
    if (c.text.empty()) return Error{word + ": " + what + " missing"};
    return std::nullopt;
  };
  auto noArguments = [&]() -> std::optional<Error> {
    if (!rest.empty()) return Error{word + " takes no argument"};
    return std::nullopt;
  };

  std::optional<Error> error;
  switch (c.kind) {
    case Kind::TapText:
      // The two-word test runs first, so rest.front() is never read on an empty rest. "tap 10 20"
      // gives TapPoint (10, 20); "tap 10 abc" and a quoted "10 20" stay TapText.
      if (args.size() == 2 && rest.front() != '"' && number(args[0]) && number(args[1])) {
        c.kind = Kind::TapPoint;
        c.point = {*number(args[0]), *number(args[1])};
      } else {
        error = needsText("a point (X Y) or a text");
      }
      break;
    case Kind::LongPressText: {
      // "X,Y" or "X Y": a point; anything else (or a quoted text) a text.
      std::string pointText = rest;
      // With commas turned to spaces, "10,20", "10 20" and "10, 20" all split into the same two
      // words.
      std::replace(pointText.begin(), pointText.end(), ',', ' ');
      const auto xy = words(pointText);
      if (!rest.empty() && rest.front() != '"' && xy.size() == 2 && number(xy[0]) && number(xy[1])) {
        c.kind = Kind::LongPressPoint;
        c.point = {*number(xy[0]), *number(xy[1])};
      } else {
        error = needsText("a point (X,Y) or a text");
      }
      break;
    }
    case Kind::Drag: {
      std::vector<double> v;
      for (const auto& a : args)
        if (auto n = number(a)) v.push_back(*n);
      // Both counts are needed: "drag 1 2 3 x" has four words but only three numbers.
      if (args.size() != 4 || v.size() != 4) {
        error = Error{"drag needs four numbers: X Y DX DY"};
      } else {
        c.point = {v[0], v[1]};
        c.delta = {v[2], v[3]};
      }
      break;
    }
    case Kind::Type:
    case Kind::Alert:
    case Kind::Tab:
    case Kind::Screenshot: error = needsText(textArgumentNames().at(c.kind)); break;
    case Kind::Delete:
      // With no argument, the count keeps its default of 1.
      if (args.size() > 1) {
        error = Error{"delete takes at most one count"};
      } else if (args.size() == 1) {
        auto n = number(args[0]);
        // The floor test refuses 2.5; the upper bound also keeps the int conversion in range.
        if (!n || *n < 1 || *n > 10000 || *n != std::floor(*n))
          error = Error{"delete: the count must be a whole number from 1 to 10000"};
        else
          c.count = int(*n);
      }
      break;
    case Kind::Wait: {
      // Exactly one argument is accepted, and fractions and 0 are allowed.
      auto n = args.size() == 1 ? number(args[0]) : std::nullopt;
      // A day at most: longer is surely a typing error.
      if (!n || *n < 0 || *n > 86400)
        error = Error{"wait needs the seconds to wait, from 0 to 86400"};
      else
        c.seconds = *n;
      break;
    }
    // Return, Back, Outline and Quit take nothing after the word.
    default: error = noArguments(); break;
  }
  // On an error, c may be partly filled, but only the error is returned.
  if (error) return *error;
  return c;
}

std::string ScriptCommand::describe() const {
  switch (kind) {
    case Kind::None: return "";
    case Kind::TapPoint: return "tap " + num(point.x) + " " + num(point.y);
    case Kind::TapText: return "tap " + quoted(text);
    // The point form uses a comma, "longpress 10,20", which parse reads back as a point.
    case Kind::LongPressPoint: return "longpress " + num(point.x) + "," + num(point.y);
    case Kind::LongPressText: return "longpress " + quoted(text);
    case Kind::Drag: return "drag " + num(point.x) + " " + num(point.y) + " " + num(delta.x) + " " + num(delta.y);
    case Kind::Type: return "type " + quoted(text);
    case Kind::Delete: return "delete " + std::to_string(count);
    case Kind::Return: return "return";
    case Kind::Back: return "back";
    case Kind::Alert: return "alert " + quoted(text);
    case Kind::Tab: return "tab " + quoted(text);
    case Kind::Wait: return "wait " + num(seconds);
    case Kind::Screenshot: return "screenshot " + quoted(text);
    case Kind::Outline: return "outline";
    case Kind::Quit: return "quit";
  }
  // The switch covers every named Kind, so only a value outside the enum's names ends here.
  return "";
}

}  // namespace app
