/*
 * Reads the program's arguments into a CommandLine, option by option, and answers an Error for the
 * first one that is unknown or lacks a valid value. Once all are read, it checks how options
 * combine: a virtual clock needs a script, a server clock needs a virtual clock, and exiting after
 * the first frame excludes a script. usage() returns the fixed help text.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace app {

std::variant<CommandLine, CommandLine::Error> CommandLine::parse(const std::vector<std::string>& args) {
  CommandLine c;
  // An option given twice keeps its last value; no arguments at all give the defaults.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option as its value, moving i past it; at the end of the list
    // it gives nothing. Whatever follows is taken, so in "--script --help" the script is "--help".
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--script") {
      auto v = value();
      if (!v || v->empty()) return Error{"--script needs a file (or - for standard input)"};
      c.script = *v;
    } else if (a == "--virtual-clock") {
      c.virtualClock = true;
    } else if (a == "--server-clock") {
      auto v = value();
      if (!v || v->rfind("http://", 0) != 0)
        return Error{"--server-clock needs the server's http:// time control address"};
      c.serverClock = *v;
    } else if (a == "--scale") {
      auto v = value();
      char* end = nullptr;
      const double s = v ? std::strtod(v->c_str(), &end) : 0;
      // strtod must use up the whole text: "2.5" gives 2.5, while "2x" stops at the x and an empty
      // value reads nothing, so both are refused, as are NaN, infinity and anything outside 0.5 to
      // 4.
      if (!v || end != v->c_str() + v->size() || !std::isfinite(s) || s < 0.5 || s > 4)
        return Error{"--scale needs a number from 0.5 to 4"};
      c.scale = s;
    } else if (a == "--screenshots") {
      auto v = value();
      if (!v || v->empty()) return Error{"--screenshots needs a folder"};
      c.screenshotDir = *v;
    } else if (a == "--exit-after-first-frame") {
      c.exitAfterFirstFrame = true;
    } else {
      // Any other argument, including a stray value, ends parsing with an error that quotes it.
      return Error{"unknown option \"" + a + "\""};
    }
  }
  // These checks run after the loop, so the options may come in any order.
  if (c.virtualClock && !c.script) return Error{"--virtual-clock goes with --script"};
  if (c.exitAfterFirstFrame && c.script) return Error{"--exit-after-first-frame goes without --script"};
  if (c.serverClock && !c.virtualClock) return Error{"--server-clock goes with --virtual-clock"};
  return c;
}

// A raw string literal returned as is; the script commands and environment variables it names are
// not read by this parser.
std::string CommandLine::usage() {
  return R"(usage: busrider [options]
The bus-rider app: choose a city, search its bus lines and stops, watch the
live buses of a line and get reminded before your stop. It talks to the city's
bus-data servers (BUSRIDER_DIRECTORY_URL1/2; scripts/demo starts a local one).

With a display it opens a window of the phone's screen. The mouse is your
finger (click to tap, drag to scroll, hold to long-press), type into the field
you tapped, Backspace and Return work as on the phone's keyboard, Escape goes
back, F12 saves a screenshot and the screen's outline. Without a display, or
with --script, it runs a script of rider actions instead.

  --script FILE|-      run the commands of FILE (- for standard input), print
                       the screen's outline and alerts after each, then end
  --virtual-clock      with --script: time moves only in "wait", as fast as the
                       app's work allows (a ten-minute ride takes a second)
  --server-clock URL   with --virtual-clock: move a local bus-data server's
                       time along (URL: its .../_control/time address), so
                       that its buses move while the script waits
  --scale S            window pixels per point, 0.5 to 4 (default 2, or less
                       to fit the display)
  --screenshots DIR    where screenshots go (default: the current folder)
  --exit-after-first-frame
                       end once the window shows its first frame, saying
                       "busrider: first frame" (to time a start)
  --help               this text

Script commands, one per line (# starts a comment):
  tap X Y              tap a screen point (points, 320 x 568, from the top left)
  tap TEXT             tap the view showing TEXT (or the alert's button)
  longpress X,Y         hold a finger on a point for a second (the map picker)
  longpress TEXT       hold a finger on the view showing TEXT
  drag X Y DX DY       drag from a point by a distance (scroll, turn a page)
  type TEXT            type into the field being edited
  delete [N]           Backspace, N times
  return               the keyboard's Return key
  back                 the back button
  alert BUTTON         press the alert's button, by title or index
  tab TAB              select a tab, by title or index
  wait SECONDS         let time pass
  screenshot FILE      write the screen as a PNG inside the --screenshots folder
                       (a name outside it, or with "..", is refused)
  outline              print the screen's outline
  quit                 end the app
TEXT is the rest of the line, or one "quoted" text. A line that cannot be read
or carried out is reported with its number and skipped; the exit status is 1
when any line failed.

The app keeps its files under BUSRIDER_HOME (default ~/.local/share/busrider).
SIGINT and SIGTERM end it cleanly, with its settings saved.
)";
}

}  // namespace app
