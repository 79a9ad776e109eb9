#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace platform {

// An output stream whose every line reaches the stream beneath as the
// console shows it (Console::shown): a front-end that prints screen texts,
// names from servers and the like to standard output or a pipe writes them
// through one of these, so that no control sequence in them drives the
// terminal. Lines are passed on whole at their newline; a flush passes on
// what there is of the current line. Owned by the one writer, its thread.
class ConsoleStream : public std::ostream {
 public:
  explicit ConsoleStream(std::ostream& target);
  ~ConsoleStream() override;
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::ostream& target) : target_(target) {}
    int sync() override;

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    void passOn();
    std::ostream& target_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace platform
