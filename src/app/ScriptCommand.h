#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/graphics/Geometry.h"

namespace app {

// One line of a script for the script front-end, read from its text:
//
//   tap X Y             tap a screen point (points from the top left, 320 x 568)
//   tap TEXT            tap the view that shows TEXT (or an alert's button)
//   longpress X,Y       hold a finger on a screen point for a second (X Y works too)
//   longpress TEXT      the same on the view that shows TEXT (the map picker's place)
//   drag X Y DX DY      drag from a point by a distance (scrolls a list, turns a page)
//   type TEXT           type into the field being edited
//   delete [N]          the Backspace key, N times (default 1)
//   return              the keyboard's Return key
//   back                the navigation bar's back button
//   alert BUTTON        press a button of the alert on show, by title or index
//   tab TAB             select a tab of the screen on top, by title or index
//   wait SECONDS        let time pass
//   screenshot FILE     write the screen as a PNG
//   outline             print the screen's outline
//   quit                end the script and the app
//
// A TEXT is the rest of the line, or one "double-quoted" text (a backslash
// before a quote or a backslash inside), to keep spaces at its ends or to tap
// a text that reads as a point.
// Blank lines and lines starting with # are comments. A plain value record.
struct ScriptCommand {
  enum class Kind {
    None,
    TapPoint,
    TapText,
    LongPressPoint,
    LongPressText,
    Drag,
    Type,
    Delete,
    Return,
    Back,
    Alert,
    Tab,
    Wait,
    Screenshot,
    Outline,
    Quit
  };

  Kind kind = Kind::None;  // None: a blank or comment line
  std::string text;        // TapText, LongPressText, Type, Alert, Tab (title or index), Screenshot
  platform::Point point;   // TapPoint, LongPressPoint, Drag
  platform::Point delta;   // Drag
  int count = 1;           // Delete
  double seconds = 0;      // Wait

  // The command of one line, or the reason it cannot be read.
  struct Error {
    std::string message;
  };
  static std::variant<ScriptCommand, Error> parse(const std::string& line);
  // The line as the script front-end echoes it.
  std::string describe() const;
};

}  // namespace app
