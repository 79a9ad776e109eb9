/*
 * Turns raw HTML into an HtmlDocument in a single forward scan. parse truncates the bytes and
 * repairs them to UTF-8, then walks them, sending character data to the title, the open link or
 * the current paragraph, and closing paragraphs at block tags. readTag keeps only a tag's name,
 * whether it closes, and a decoded href. Entities are decoded and white space collapsed once per
 * finished paragraph, title or link, and resolve makes each link address absolute against the page
 * address.
 */
#include "platform/web/HtmlDocument.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/core/Utf8.h"

namespace platform::web {
namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A character reference's code point; NUL, surrogates and what lies past
// Unicode become U+FFFD.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  Utf8::append(out, cp);
}

// Every byte sequence that is not UTF-8 becomes U+FFFD, so that the text can
// be laid out whatever the page sent.
std::string validUtf8(const std::string& in) {
  if (Utf8::isValid(in)) return in;
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    // A lead byte gives the sequence length. Continuation bytes, C0, C1 and F5 upwards give 0 and
    // are replaced one byte at a time.
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    // The whole candidate is checked, so overlong, surrogate and truncated sequences also become
    // one U+FFFD per byte, and scanning resumes at the next byte.
    if (len > 0 && i + len <= in.size() && Utf8::isValid(std::string_view(in).substr(i, len))) {
      out.append(in, i, len);
      i += len;
    } else {
      appendUtf8(out, 0xFFFD);
      ++i;
    }
  }
  return out;
}

// Character references: the common named ones and numeric ones.
std::string decodeEntities(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    // A reference is short: look for its end only that far, so that a page
    // of "&" without ";" reads in one pass.
    const size_t near = std::string_view(s).substr(i + 1, 10).find(';');
    const size_t semi = near == std::string_view::npos ? std::string::npos : i + 1 + near;
    if (semi == std::string::npos) {
      out += '&';
      continue;
    }
    const std::string name = s.substr(i + 1, semi - i - 1);
    uint32_t cp = 0;
    if (name == "amp")
      cp = '&';
    else if (name == "lt")
      cp = '<';
    else if (name == "gt")
      cp = '>';
    else if (name == "quot")
      cp = '"';
    else if (name == "apos")
      cp = '\'';
    else if (name == "nbsp")
      cp = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      // At most seven digits keep stoul within uint32_t, and larger values that still fit are
      // turned into U+FFFD by appendUtf8.
      if (digits.empty() || digits.size() > 7 || !std::all_of(digits.begin(), digits.end(), [hex](char c) {
            return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c));
          })) {
        out += '&';
        continue;
      }
      cp = static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
      // "&#0;" becomes U+FFFD here, because a cp of 0 below means an unknown name.
      if (cp == 0) cp = 0xFFFD;
    }
    // An unknown name such as "&copy;" keeps its "&", and the rest is copied as ordinary text on
    // the next iterations.
    if (cp == 0) {
      out += '&';
      continue;
    }
    appendUtf8(out, cp);
    i = semi;
  }
  return out;
}

// Runs of white space become one space; the ends are trimmed.
std::string collapse(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    // Only ASCII white space counts, so a decoded no-break space survives. A pending space is
    // written only before the next non-space character, which trims both ends.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case, without "/"
  bool closing = false;
  std::string href;
};

// Reads the tag that starts at `s[i]` == '<'; returns the index after it.
size_t readTag(const std::string& s, size_t i, Tag& tag) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '/') {
    tag.closing = true;
    ++j;
  }
  const size_t nameStart = j;
  while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '-')) ++j;
  tag.name = lower(s.substr(nameStart, j - nameStart));
  // Attributes, quoted values may hold ">".
  while (j < s.size() && s[j] != '>') {
    // A "/" outside a value, as in "<br/>", is skipped like white space.
    if (std::isspace(static_cast<unsigned char>(s[j])) || s[j] == '/') {
      ++j;
      continue;
    }
    const size_t a = j;
    while (j < s.size() && s[j] != '=' && s[j] != '>' && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    const std::string attr = lower(s.substr(a, j - a));
    while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    std::string value;
    if (j < s.size() && s[j] == '=') {
      ++j;
      while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
        const char q = s[j++];
        // An unclosed quote makes the value run to the end of the input and ends the tag there.
        const size_t end = s.find(q, j);
        value = s.substr(j, end == std::string::npos ? std::string::npos : end - j);
        j = end == std::string::npos ? s.size() : end + 1;
      } else {
        const size_t v = j;
        while (j < s.size() && s[j] != '>' && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        value = s.substr(v, j - v);
      }
    }
    // Only href is kept; other attributes are read only to step past them.
    if (attr == "href") tag.href = decodeEntities(value);
  }
  // The result is the index after ">", or the input's size when the tag never closes.
  return j < s.size() ? j + 1 : s.size();
}

bool isBlockTag(const std::string& n) {
  static const std::set<std::string> blocks = {
      "p",     "div",     "br",      "h1",     "h2",     "h3",  "h4",         "h5",  "h6", "li",   "ul", "ol", "tr",
      "table", "section", "article", "header", "footer", "nav", "blockquote", "pre", "hr", "body", "dd", "dt"};
  // Both the opening and the closing form of these names end the current paragraph.
  return blocks.count(n) > 0;
}

}  // namespace

std::string HtmlDocument::resolve(const std::string& base, const std::string& href) {
  std::string h = collapse(href);
  if (const auto hash = h.find('#'); hash != std::string::npos) h.resize(hash);
  std::string b = base;
  if (const auto hash = b.find('#'); hash != std::string::npos) b.resize(hash);
  // A link that is only a fragment, or empty, is the base address itself.
  if (h.empty()) return b;
  // An address with its own scheme stands as it is ("mailto:", "javascript:" too).
  const auto colon = h.find(':');
  if (colon != std::string::npos && std::isalpha(static_cast<unsigned char>(h[0])) &&
      std::all_of(h.begin(), h.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }))
    return h;
  const auto schemeEnd = b.find("://");
  // A base without "://" cannot anchor a relative link, so the href is returned unchanged.
  if (schemeEnd == std::string::npos) return h;
  // A scheme-relative "//host/x" takes the base's scheme with its colon, such as "https:".
  if (h.rfind("//", 0) == 0) return b.substr(0, schemeEnd + 1) + h;
  const auto pathStart = b.find('/', schemeEnd + 3);
  const std::string origin =
      pathStart == std::string::npos ? b.substr(0, b.find('?', schemeEnd + 3)) : b.substr(0, pathStart);
  if (h[0] == '/') return origin + h;
  // A query-only href replaces the base's query and keeps its path.
  if (h[0] == '?') return b.substr(0, std::min(b.find('?'), b.size())) + h;
  std::string dir = pathStart == std::string::npos ? "/" : b.substr(pathStart, b.find('?', pathStart) - pathStart);
  // dir always starts with "/", so this keeps everything up to and including its last slash.
  dir.resize(dir.rfind('/') + 1);
  // Dot segments of the joined path are resolved.
  std::vector<std::string> parts;
  std::string path = dir + h, query;
  if (const auto q = path.find('?'); q != std::string::npos) {
    query = path.substr(q);
    path.resize(q);
  }
  // Segments are read from after the leading "/". Using "<=" lets a path ending in "/" yield a
  // final empty segment, which keeps the trailing slash, as a final ".." or "." also does.
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string seg = path.substr(pos, slash - pos);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
      if (slash == path.size()) parts.emplace_back();
    } else if (seg == ".") {
      if (slash == path.size()) parts.emplace_back();
    } else {
      parts.push_back(seg);
    }
    pos = slash + 1;
  }
  std::string joined;
  for (const auto& p : parts) {
    joined += '/';
    joined += p;
  }
  if (joined.empty()) joined.push_back('/');
  return origin + joined + query;
}

HtmlDocument HtmlDocument::parse(const std::string& rawHtml, const std::string& pageUrl) {
  HtmlDocument doc;
  // Truncating before the repair means a character cut at kMaxBytes becomes U+FFFD instead of
  // leaving invalid bytes.
  const std::string html = validUtf8(rawHtml.substr(0, kMaxBytes));
  std::string text;      // the paragraph being read
  bool heading = false;  // the paragraph is inside h1..h3
  bool inTitle = false, inLink = false;
  std::string titleText, linkText, linkHref;

  // A paragraph that collapses to nothing adds no block, and blocks past kMaxBlocks are dropped
  // without notice. The kind comes from heading as it stands at flush time.
  auto flush = [&] {
    std::string t = collapse(decodeEntities(text));
    text.clear();
    if (!t.empty() && doc.blocks.size() < kMaxBlocks)
      doc.blocks.push_back({heading ? Block::Kind::Heading : Block::Kind::Text, t, {}});
  };

  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c != '<') {
      if (inTitle)
        titleText += c;
      else if (inLink)
        linkText += c;
      else
        text += c;
      ++i;
      continue;
    }
    if (html.compare(i, 4, "<!--") == 0) {
      const size_t end = html.find("-->", i + 4);
      // An unterminated comment hides the rest of the page.
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    // Declarations such as doctypes, and processing instructions, are skipped up to the first ">".
    if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
      const size_t end = html.find('>', i);
      i = end == std::string::npos ? html.size() : end + 1;
      continue;
    }
    if (i + 1 >= html.size() || !(std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/')) {
      // A "<" that starts no tag is text.
      (inTitle ? titleText : inLink ? linkText : text) += c;
      ++i;
      continue;
    }
    Tag tag;
    i = readTag(html, i, tag);
    // Script and style content is skipped by finding the first "<" followed, in any case, by the
    // closing name. With none, the rest of the page is dropped.
    if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
      const std::string close = "</" + tag.name;
      size_t end = i;
      while (true) {
        end = html.find('<', end);
        if (end == std::string::npos || lower(html.substr(end, close.size())) == close) break;
        ++end;
      }
      if (end == std::string::npos) break;
      Tag ignored;
      i = readTag(html, end, ignored);
      continue;
    }
    // Title text is stored only when </title> arrives inside the title; a stray </title> does
    // nothing.
    if (tag.name == "title") {
      if (!tag.closing) {
        inTitle = true;
      } else if (inTitle) {
        inTitle = false;
        doc.title = collapse(decodeEntities(titleText));
      }
      continue;
    }
    if (tag.name == "a") {
      // An <a> without href, or one inside an open link, is ignored and its text stays with the
      // surrounding content. The paragraph so far is flushed first, so blocks keep page order.
      if (!tag.closing && !tag.href.empty() && !inLink) {
        flush();
        inLink = true;
        linkText.clear();
        linkHref = tag.href;
      } else if (tag.closing && inLink) {
        inLink = false;
        std::string t = collapse(decodeEntities(linkText));
        const std::string href = resolve(pageUrl, linkHref);
        // A link with no visible text is shown as its absolute address.
        if (t.empty()) t = href;
        if (doc.blocks.size() < kMaxBlocks) doc.blocks.push_back({Block::Kind::Link, t, href});
      }
      continue;
    }
    if (isBlockTag(tag.name)) {
      flush();
      // The flush above runs before heading changes, so text before <h2> stays a Text block, and
      // the heading's own text becomes a Heading block at the next block tag or </h2>.
      if (tag.name == "h1" || tag.name == "h2" || tag.name == "h3") heading = !tag.closing;
    }
  }
  if (inTitle) doc.title = collapse(decodeEntities(titleText));
  // A link still open at the end becomes plain text of the final paragraph instead of a Link
  // block.
  if (inLink) {
    text += linkText;
  }
  flush();
  return doc;
}

}  // namespace platform::web
