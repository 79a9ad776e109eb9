/*
 * Carries out a script's lines against the ScreenDriver and TimeDriver and reports each outcome.
 * run wraps the stream in a ScriptInput and hands each line, with its 1-based number, to runLine.
 * runLine parses the line, echoes it, has execute act on the screen, lets time_ settle from the
 * command's start, then prints new sounds and speech and the outline. failures_ counts reported
 * lines and stopped_ ends the loop. soundsHeard_ and speechHeard_ mark how far the process-wide
 * sound and speech records have been printed, and lastOutline_ turns an unchanged screen into
 * "(screen unchanged)". start sets these marks and the clock origin before the first line.
 */
#include "app/ScriptRunner.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "app/ScreenDriver.h"
#include "app/ScriptInput.h"
#include "app/TimeDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace app {

namespace {
using Kind = ScriptCommand::Kind;

// A finger held this long is a long press (the recognisers ask for half a second).
constexpr double kLongPressSeconds = 1.0;

// The bounds are half-open: x runs from 0 up to, but not including, the screen width.
bool onScreen(platform::Point p) {
  return p.x >= 0 && p.y >= 0 && p.x < ScreenDriver::screenSize().width && p.y < ScreenDriver::screenSize().height;
}

// A whole non-negative number written as digits, else none.
std::optional<int> index(const std::string& s) {
  // The six-digit cap keeps std::stoi within int. "007" gives 7, while "-1" and "1.5" give none.
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(s);
}
}  // namespace

ScriptRunner::ScriptRunner(ScreenDriver& driver, TimeDriver& time, std::ostream& out, std::ostream& err,
                           Options options)
    : driver_(driver), time_(time), out_(out), err_(err), options_(std::move(options)) {}

void ScriptRunner::start() {
  startedAt_ = platform::RunLoop::main().now();
  // Sounds and speech from before the script count as already heard, so printHeard shows only
  // later ones.
  soundsHeard_ = platform::SystemSound::history().size();
  speechHeard_ = platform::SpeechSynthesizer::shared()->playbacks().size();
  time_.settle();
  out_ << "== start\n";
  printScreen(true);
}

void ScriptRunner::printScreen(bool always) {
  std::string outline = driver_.outline();
  // lastOutline_ is replaced in both branches, so the next comparison is always with the latest
  // outline.
  if (!always && outline == lastOutline_) {
    out_ << "(screen unchanged)\n";
  } else {
    out_ << outline;
  }
  out_.flush();
  lastOutline_ = std::move(outline);
}

void ScriptRunner::printHeard() {
  // A terminal has no speaker: what the rider would hear is written out.
  auto at = [this](platform::Clock::Duration t) {
    char text[32];
    // The time shown is measured from start(): 12.34 s after it prints "12.3 s".
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(t - startedAt_).count());
    return std::string(text);
  };
  const auto sounds = platform::SystemSound::history();
  // A record shorter than the mark means it was cleared, so printing restarts from its first
  // entry.
  if (sounds.size() < soundsHeard_) soundsHeard_ = 0;  // the record was cleared
  for (size_t i = soundsHeard_; i < sounds.size(); ++i) {
    const auto id = sounds[i].id;
    const char* name = id == platform::kSystemSoundVibrate ? "vibration"
                       : id == platform::kSystemSoundAlert ? "alert"
                                                           : "system sound";
    out_ << "heard: sound " << id << " (" << name << ") at " << at(sounds[i].at) << "\n";
  }
  soundsHeard_ = sounds.size();
  const auto& spoken = platform::SpeechSynthesizer::shared()->playbacks();
  if (spoken.size() < speechHeard_) speechHeard_ = 0;
  for (size_t i = speechHeard_; i < spoken.size(); ++i) {
    char length[32];
    std::snprintf(length, sizeof length, "%.1f s", spoken[i].duration.count());
    out_ << "heard: speech \"" << spoken[i].text << "\" (" << length << ", " << spoken[i].wav.string() << ") at "
         << at(spoken[i].startedAt) << "\n";
  }
  speechHeard_ = spoken.size();
}

void ScriptRunner::fail(int number, const std::string& message) {
  ++failures_;
  err_ << "script line " << number << ": " << message << "\n";
  err_.flush();
}

int ScriptRunner::run(std::istream& script) {
  ScriptInput input(script);
  // number also counts blank and comment lines, so the reported numbers match the script's own
  // lines.
  for (int number = 1; !stopped_; ++number) {
    // The stop check lets next() return as soon as stop() is called from a task the run loop runs.
    auto line = input.next([this] { return stopped_; });
    if (!line) break;
    runLine(*line, number);
  }
  return failures_;
}

bool ScriptRunner::runLine(const std::string& line, int number) {
  auto parsed = ScriptCommand::parse(line);
  if (auto* e = std::get_if<ScriptCommand::Error>(&parsed)) {
    fail(number, e->message);
    return false;
  }
  const auto& command = std::get<ScriptCommand>(parsed);
  // Blank and comment lines print nothing and never fail.
  if (command.kind == Kind::None) return true;
  out_ << "== " << number << ": " << command.describe() << "\n";
  // Taken before execute so that settle() can tell which polls fell due while the command blocked.
  const auto began = platform::RunLoop::main().now();
  const std::string problem = execute(command);
  // A poll that fell due while the command blocked (a tap that opened a
  // line polls a slow server at once) waits: the next command is what the
  // rider did meanwhile, and it comes first.
  if (!time_.settle(began)) err_ << "script line " << number << ": the app's work threads are still busy\n";
  // quit ends the run without printing sounds or the screen; execute reports no problem for it.
  if (command.kind == Kind::Quit) {
    stopped_ = true;
    return true;
  }
  if (!problem.empty()) fail(number, command.describe() + ": " + problem);
  printHeard();
  // Only the outline command forces a full outline; any other command prints it only when it
  // changed.
  printScreen(command.kind == Kind::Outline);
  return problem.empty();
}

std::optional<std::filesystem::path> ScriptRunner::screenshotFile(const std::string& name, std::string& refused) const {
  namespace fs = std::filesystem;
  const fs::path dir = options_.screenshotDir;
  const fs::path given = name;
  const auto outside = [&] {
    refused = "refused: " + name + " lies outside the screenshots folder " + dir.string();
    return std::nullopt;
  };
  // ".." is refused component by component before any normalising, so even "a/../b.png", which
  // would stay inside, is refused.
  for (const auto& part : given)
    if (part == "..") {
      refused = "refused: a screenshot name may not hold \"..\" (" + name + ")";
      return std::nullopt;
    }
  std::error_code ec;
  // Following links in the part of the folder that exists gives the base that every candidate is
  // compared against.
  const fs::path base = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  if (ec) return outside();
  // With folder "/work/shots", "a/b.png" becomes "/work/shots/a/b.png" (relative "a/b.png").
  // "/tmp/x.png" gives the relative path "../../tmp/x.png" and is refused.
  fs::path file = given.is_absolute() ? given.lexically_normal() : (base / given).lexically_normal();
  const fs::path relative = file.lexically_relative(base);
  // An empty relative path means a different root; "." means the folder itself.
  if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") return outside();
  // A link inside the folder that leads out is refused as well, before any
  // sub-folder is made: they are made inside the folder only.
  const fs::path parent = fs::weakly_canonical(file.parent_path(), ec);
  const fs::path inside = parent.lexically_relative(base);
  if (ec || inside.empty() || *inside.begin() == "..") return outside();
  fs::create_directories(parent, ec);
  // The returned path uses the resolved parent, so the line "screenshot: ..." shows where the file
  // really goes.
  return parent / file.filename();
}

std::string ScriptRunner::execute(const ScriptCommand& c) {
  // Read once, before the command, so the failure messages below describe the screen the command
  // met. An empty string means success.
  const bool alert = driver_.alertShown();
  const std::string underAlert = "an alert is on show: press one of its buttons first";
  switch (c.kind) {
    case Kind::TapPoint:
      if (!onScreen(c.point)) return "the point is off the screen (320 x 568)";
      return driver_.tap(c.point) ? "" : alert ? "no alert button there" : "nothing there takes a tap";
    case Kind::TapText:
      return driver_.tapText(c.text) ? ""
             : alert                 ? "the alert has no such button"
                                     : "no view on screen shows that text";
    case Kind::LongPressPoint:
      if (!onScreen(c.point)) return "the point is off the screen (320 x 568)";
      return driver_.longPress(c.point, kLongPressSeconds) ? ""
             : alert                                       ? underAlert
                                                           : "nothing there takes a long press";
    case Kind::LongPressText:
      return driver_.longPressText(c.text, kLongPressSeconds) ? ""
             : alert                                          ? underAlert
                                                              : "no view on screen shows that text";
    // A failed drag is always reported as blocked by an alert.
    case Kind::Drag: return driver_.drag(c.point, c.delta) ? "" : underAlert;
    case Kind::Type:
      return driver_.typeText(c.text) ? "" : alert ? underAlert : "no field is being edited (tap one first)";
    case Kind::Delete: return driver_.deleteBackward(c.count) ? "" : alert ? underAlert : "no field is being edited";
    case Kind::Return: return driver_.pressReturnKey() ? "" : alert ? underAlert : "no field is being edited";
    case Kind::Back: return driver_.goBack() ? "" : alert ? underAlert : "there is no screen to go back to";
    case Kind::Alert: {
      if (!alert) return "no alert is on show";
      const auto i = index(c.text);
      // The title is tried first, so a button titled "1" wins over the button at index 1.
      const bool pressed = driver_.pressAlertButton(c.text) || (i && driver_.pressAlertButton(*i));
      return pressed ? "" : "the alert has no such button";
    }
    case Kind::Tab: {
      if (alert) return underAlert;
      const auto i = index(c.text);
      const bool selected = driver_.selectTab(c.text) || (i && driver_.selectTab(*i));
      return selected ? "" : "no such tab on the screen on top";
    }
    case Kind::Wait:
      if (!time_.wait(platform::Seconds(c.seconds))) return "the app's work threads did not come to rest";
      return "";
    case Kind::Screenshot: {
      std::string refused;
      const auto file = screenshotFile(c.text, refused);
      if (!file) return refused;
      if (!driver_.writeSnapshot(*file)) return "cannot write " + file->string();
      // The written path goes to the output stream, ahead of the screen print.
      out_ << "screenshot: " << file->string() << "\n";
      return "";
    }
    case Kind::Outline:
    case Kind::Quit:
    // outline does nothing here: runLine prints the full outline for it.
    case Kind::None: return "";
  }
  return "";
}

}  // namespace app
