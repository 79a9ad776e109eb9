/*
 * Passes output on line by line: Buffer gathers characters in line_ and hands each finished line,
 * filtered by Console::shown, to the target. Single characters come through overflow and runs
 * through xsputn. sync, which the destructor also calls, passes on an unfinished line.
 */
#include "platform/core/ConsoleStream.h"

#include "platform/core/Console.h"

namespace platform {

// The base is built without a buffer because buffer_ does not exist yet; rdbuf attaches it once it
// does.
ConsoleStream::ConsoleStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) { rdbuf(&buffer_); }

ConsoleStream::~ConsoleStream() { buffer_.pubsync(); }

void ConsoleStream::Buffer::passOn() {
  if (line_.empty()) return;
  target_ << Console::shown(line_);
  line_.clear();
}

ConsoleStream::Buffer::int_type ConsoleStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  line_ += ch;
  if (ch == '\n') passOn();
  return c;
}

std::streamsize ConsoleStream::Buffer::xsputn(const char* s, std::streamsize n) {
  // Whole lines at a time: a character of several bytes stays in one piece.
  for (std::streamsize i = 0; i < n;) {
    const void* nl = std::char_traits<char>::find(s + i, static_cast<size_t>(n - i), '\n');
    const std::streamsize end = nl ? static_cast<const char*>(nl) - s + 1 : n;
    line_.append(s + i, static_cast<size_t>(end - i));
    if (nl) passOn();
    i = end;
  }
  return n;
}

int ConsoleStream::Buffer::sync() {
  passOn();
  target_.flush();
  return target_ ? 0 : -1;
}

}  // namespace platform
