#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::web {

// A web page read as text: its title and its blocks in page order. A block
// is a paragraph of text (a heading when it came from h1..h3) or a link with
// its text and its address made absolute against the page's address. Scripts,
// styles and comments are dropped; character references are decoded; bytes
// that are not UTF-8 become U+FFFD. A plain value; any thread.
struct HtmlDocument {
  struct Block {
    enum class Kind { Text, Heading, Link };
    Kind kind = Kind::Text;
    std::string text;
    std::string href;  // links only: absolute address, fragment removed
  };

  std::optional<std::string> title;  // absent when the page has no <title>
  std::vector<Block> blocks;

  // Pages are read up to this many bytes, and keep at most this many blocks.
  static constexpr size_t kMaxBytes = 2u * 1024u * 1024u;
  static constexpr size_t kMaxBlocks = 2000;

  static HtmlDocument parse(const std::string& html, const std::string& pageUrl);
  // `href` made absolute against `base` (an absolute http(s) address).
  static std::string resolve(const std::string& base, const std::string& href);
};

}  // namespace platform::web
