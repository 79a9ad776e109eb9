#pragma once

#include <string>

namespace platform::ui {

// A responder that takes typed text (the keyboard's client): search bars
// and text fields. App::typeText sends keys to the first responder's.
class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  // The keyboard's return / search key.
  virtual void pressReturnKey() = 0;
};

// Removes the last UTF-8 character of `s`.
inline void popUtf8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace platform::ui
