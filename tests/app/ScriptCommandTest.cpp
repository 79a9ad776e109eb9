/*
 * Checks that ScriptCommand::parse turns each script line into a kind with its text, point, delta,
 * count and seconds, or into an Error whose message must match word for word, and that describe()
 * gives a line that parses back to the same command. It also checks that CommandLine::parse reads
 * the options and refuses bad sets with a message. Both parsers return a std::variant of the value
 * or an Error, so each check first tests which one it holds before std::get reads it.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ScriptCommand.h"

using app::CommandLine;
using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

namespace {

// One line and the command it must give; the defaults are what a command without those parts must
// carry: zero point and delta, a count of 1, zero seconds, so a case lists only the leading fields
// it needs.
struct Good {
  std::string line;
  Kind kind;
  std::string text;
  double x = 0, y = 0, dx = 0, dy = 0;
  int count = 1;
  double seconds = 0;
};

TEST(ScriptCommandTest, ReadsEveryCommand) {
  // Some cases pin where a line turns from point to text: "tap 40" is one number and so a text,
  // "longpress 160," lacks its second number and falls back to text, and a quoted "160,300" stays
  // text. "quit\r" shows a trailing carriage return is dropped.
  const std::vector<Good> cases = {
      {"", Kind::None, ""},
      {"   # a comment", Kind::None, ""},
      {"tap 160 300", Kind::TapPoint, "", 160, 300},
      {"tap 12.5 0", Kind::TapPoint, "", 12.5, 0},
      {"tap 请输入公交线路", Kind::TapText, "请输入公交线路"},
      {"  tap   S40 SAINT GEORGE  ", Kind::TapText, "S40 SAINT GEORGE"},
      {"tap \"40 2\"", Kind::TapText, "40 2"},
      {"tap 40", Kind::TapText, "40"},
      {"tap \" padded \\\"q\\\" \\\\ \"", Kind::TapText, " padded \"q\" \\ "},
      {"longpress 160,300", Kind::LongPressPoint, "", 160, 300},
      {"longpress 160, 300.5", Kind::LongPressPoint, "", 160, 300.5},
      {"longpress 160 300", Kind::LongPressPoint, "", 160, 300},
      {"longpress 地图选点", Kind::LongPressText, "地图选点"},
      {"longpress \"160,300\"", Kind::LongPressText, "160,300"},
      {"longpress 160,", Kind::LongPressText, "160,"},
      {"drag 160 400 0 -300", Kind::Drag, "", 160, 400, 0, -300},
      {"type S40", Kind::Type, "S40"},
      {"type 埃尔廷维尔", Kind::Type, "埃尔廷维尔"},
      {"delete", Kind::Delete, ""},
      {"delete 3", Kind::Delete, "", 0, 0, 0, 0, 3},
      {"return", Kind::Return, ""},
      {"back", Kind::Back, ""},
      {"alert YES", Kind::Alert, "YES"},
      {"alert 1", Kind::Alert, "1"},
      {"tab 站点", Kind::Tab, "站点"},
      {"tab 1", Kind::Tab, "1"},
      {"wait 600", Kind::Wait, "", 0, 0, 0, 0, 1, 600},
      {"wait 0.5", Kind::Wait, "", 0, 0, 0, 0, 1, 0.5},
      {"screenshot build/demo/01 home.png", Kind::Screenshot, "build/demo/01 home.png"},
      {"outline", Kind::Outline, ""},
      {"quit\r", Kind::Quit, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = ScriptCommand::parse(c.line);
    // The streamed message is evaluated only when the assertion fails, so std::get of the Error
    // runs only when the parse did give one; ASSERT ends the test there rather than reading a
    // missing command below.
    ASSERT_TRUE(std::holds_alternative<ScriptCommand>(parsed))
        << c.line << ": " << std::get<ScriptCommand::Error>(parsed).message;
    const auto& cmd = std::get<ScriptCommand>(parsed);
    EXPECT_EQ(cmd.kind, c.kind) << c.line;
    EXPECT_EQ(cmd.text, c.text) << c.line;
    // Exact comparison of doubles holds because every number in the cases, such as 12.5 and 300.5,
    // is exactly representable.
    EXPECT_EQ(cmd.point.x, c.x) << c.line;
    EXPECT_EQ(cmd.point.y, c.y) << c.line;
    EXPECT_EQ(cmd.delta.x, c.dx) << c.line;
    EXPECT_EQ(cmd.delta.y, c.dy) << c.line;
    EXPECT_EQ(cmd.count, c.count) << c.line;
    EXPECT_EQ(cmd.seconds, c.seconds) << c.line;
  }
}

// Command names are case sensitive ("TAP"), an empty quoted text counts as missing, a delete count
// must be whole and within 1 to 10000, and a wait must be a plain number from 0 to 86400, so nan,
// 1e9 and "5s" are all refused.
TEST(ScriptCommandTest, BadLinesSayWhatIsWrong) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tpa 1 2", "unknown command \"tpa\""},
      {"TAP 1 2", "unknown command \"TAP\""},
      {"tap", "tap: a point (X Y) or a text missing"},
      {"tap \"open", "tap: a quote that is not closed"},
      {"tap \"a\" b", "tap: text after the closing quote"},
      {"type", "type: the text to type missing"},
      {"type \"\"", "type: the text to type missing"},
      {"drag 1 2 3", "drag needs four numbers: X Y DX DY"},
      {"drag 1 2 3 x", "drag needs four numbers: X Y DX DY"},
      {"delete 0", "delete: the count must be a whole number from 1 to 10000"},
      {"delete 1.5", "delete: the count must be a whole number from 1 to 10000"},
      {"delete 2 3", "delete takes at most one count"},
      {"wait", "wait needs the seconds to wait, from 0 to 86400"},
      {"wait -1", "wait needs the seconds to wait, from 0 to 86400"},
      {"wait nan", "wait needs the seconds to wait, from 0 to 86400"},
      {"wait 1e9", "wait needs the seconds to wait, from 0 to 86400"},
      {"wait 5s", "wait needs the seconds to wait, from 0 to 86400"},
      {"back now", "back takes no argument"},
      {"quit please", "quit takes no argument"},
      {"alert", "alert: the button (title or index) missing"},
      {"screenshot", "screenshot: the PNG file missing"},
      {"longpress", "longpress: a point (X,Y) or a text missing"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    auto parsed = ScriptCommand::parse(line);
    // Asserted first so the std::get below never throws on a command.
    ASSERT_TRUE(std::holds_alternative<ScriptCommand::Error>(parsed)) << line;
    EXPECT_EQ(std::get<ScriptCommand::Error>(parsed).message, message) << line;
  }
}

// Parses each line, parses its echo again, and compares the two echoes with the kind and text;
// points and counts are checked only through the echo.
TEST(ScriptCommandTest, TheEchoReadsBackAsTheSameCommand) {
  for (const std::string line :
       {"tap 10 20", "longpress 10,20", "longpress \"1,2\"", "tap \"40 2\"", "tap \"a \\\"b\\\"\"", "drag 1 2 -3 4.5",
        "type S40", "delete 2", "alert YES", "tab 站点", "wait 1.5", "screenshot a b.png", "back"}) {
    // Every line here must parse; std::get would throw otherwise and the test would fail.
    const auto first = std::get<ScriptCommand>(ScriptCommand::parse(line));
    const auto again = std::get<ScriptCommand>(ScriptCommand::parse(first.describe()));
    EXPECT_EQ(again.describe(), first.describe()) << line;
    EXPECT_EQ(again.kind, first.kind) << line;
    EXPECT_EQ(again.text, first.text) << line;
  }
}

TEST(CommandLineTest, ReadsTheOptions) {
  // A parse failure is recorded but a default CommandLine is still returned, so the field reads
  // chained below run on every case.
  auto ok = [](std::vector<std::string> args) {
    auto parsed = CommandLine::parse(args);
    EXPECT_TRUE(std::holds_alternative<CommandLine>(parsed));
    return std::holds_alternative<CommandLine>(parsed) ? std::get<CommandLine>(parsed) : CommandLine{};
  };
  // With no arguments no script is set.
  EXPECT_FALSE(ok({}).script);
  EXPECT_TRUE(ok({"--help"}).help);
  const auto script = ok({"--script", "-", "--virtual-clock", "--screenshots", "build/demo", "--scale", "1.5"});
  EXPECT_EQ(script.script, "-");
  EXPECT_TRUE(script.virtualClock);
  EXPECT_EQ(script.screenshotDir, "build/demo");
  EXPECT_EQ(script.scale, 1.5);
  // --server-clock needs --virtual-clock, which in turn needs --script, so all three are given
  // here.
  EXPECT_EQ(
      ok({"--script", "-", "--virtual-clock", "--server-clock", "http://127.0.0.1:7082/_control/time"}).serverClock,
      "http://127.0.0.1:7082/_control/time");
  EXPECT_FALSE(ok({}).exitAfterFirstFrame);
  EXPECT_TRUE(ok({"--exit-after-first-frame"}).exitAfterFirstFrame);

  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--script"}, "--script needs a file (or - for standard input)"},
      {{"--scale", "9"}, "--scale needs a number from 0.5 to 4"},
      {{"--scale", "2x"}, "--scale needs a number from 0.5 to 4"},
      {{"--virtual-clock"}, "--virtual-clock goes with --script"},
      {{"--screenshots"}, "--screenshots needs a folder"},
      {{"--script", "-", "--server-clock", "http://127.0.0.1:1/_control/time"},
       "--server-clock goes with --virtual-clock"},
      {{"--script", "-", "--virtual-clock", "--server-clock", "/tmp/x"},
       "--server-clock needs the server's http:// time control address"},
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--script", "-", "--exit-after-first-frame"}, "--exit-after-first-frame goes without --script"},
  };
  for (const auto& [args, message] : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    auto parsed = CommandLine::parse(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine::Error>(parsed)) << message;
    EXPECT_EQ(std::get<CommandLine::Error>(parsed).message, message);
  }
  EXPECT_NE(CommandLine::usage().find("--script FILE|-"), std::string::npos);
}

}  // namespace
