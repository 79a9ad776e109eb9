/*
 * Builds view trees from JSON screen definitions. loadNamed finds `<name>.json` through the bundle
 * and reads it whole, and loadText parses it without exceptions. make turns each entry of the
 * top-level "views" array into a View, Label or ImageView and recurses into "subviews". An entry
 * that fails is dropped with its whole subtree while its siblings still load, and frameOf, colorOf
 * and textOf fall back quietly when a key is absent or has the wrong type.
 */
#include "platform/ui/ViewDefinitions.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/core/Console.h"
#include "platform/graphics/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {
namespace {
using nlohmann::json;

// A missing, short or non-numeric frame gives a default-constructed Rect rather than a partial
// one.
Rect frameOf(const json& v) {
  auto f = v.find("frame");
  if (f == v.end() || !f->is_array() || f->size() != 4) return {};
  for (const auto& n : *f)
    if (!n.is_number()) return {};
  return {(*f)[0].get<double>(), (*f)[1].get<double>(), (*f)[2].get<double>(), (*f)[3].get<double>()};
}

std::optional<Color> colorOf(const json& v, const char* key) {
  auto c = v.find(key);
  if (c == v.end() || !c->is_string()) return std::nullopt;
  const std::string s = c->get<std::string>();
  // Only "#RRGGBB" or "#RRGGBBAA" pass. In the longer form the last pair over 255 is the alpha, so
  // "80" gives 128/255, about 0.5. The short form is opaque.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  auto part = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16); };
  return Color::rgb255(part(1), part(3), part(5), s.size() == 9 ? part(7) / 255.0 : 1.0);
}

std::string textOf(const json& v, const char* key) {
  auto t = v.find(key);
  return t != v.end() && t->is_string() ? t->get<std::string>() : std::string();
}

std::shared_ptr<View> make(const json& v, int depth) {
  // Objects nested more than 16 levels below a top-level entry are dropped, which bounds the
  // recursion on deep input.
  if (!v.is_object() || depth > 16) return nullptr;
  const std::string cls = textOf(v, "class");
  const Rect frame = frameOf(v);
  std::shared_ptr<View> view;
  if (cls == "Label") {
    auto label = std::make_shared<Label>(frame);
    label->setText(textOf(v, "text"));
    const double size = v.value("fontSize", 17.0);
    label->setFont(v.value("bold", false) ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size));
    if (auto c = colorOf(v, "textColor")) label->setTextColor(*c);
    const std::string align = textOf(v, "alignment");
    label->setTextAlignment(align == "center"  ? TextAlignment::Center
                            : align == "right" ? TextAlignment::Right
                                               : TextAlignment::Left);
    label->setNumberOfLines(v.value("lines", 1));
    view = label;
  } else if (cls == "ImageView") {
    auto image = std::make_shared<ImageView>(frame);
    // An empty or absent image name leaves the image view without an image.
    if (auto name = textOf(v, "image"); !name.empty()) image->setImage(Image::named(name));
    image->setContentMode(textOf(v, "contentMode") == "aspectFit" ? ContentMode::ScaleAspectFit
                                                                  : ContentMode::ScaleToFill);
    view = image;
  } else if (cls == "View") {
    view = std::make_shared<View>(frame);
  } else {
    // An unknown or missing class drops this entry and all of its subviews, while the parent keeps
    // its other children.
    platform::Console::print("view definitions: unknown class \"" + cls + "\"");
    return nullptr;
  }
  if (auto c = colorOf(v, "backgroundColor")) view->setBackgroundColor(*c);
  if (auto t = v.find("tag"); t != v.end() && t->is_number_integer()) view->setTag(t->get<int>());
  if (auto subs = v.find("subviews"); subs != v.end() && subs->is_array())
    for (const auto& s : *subs)
      if (auto sub = make(s, depth + 1)) view->addSubview(sub);
  return view;
}
}  // namespace

std::vector<std::shared_ptr<View>> ViewDefinitions::loadText(const std::string& text) {
  std::vector<std::shared_ptr<View>> out;
  // With exceptions off, bad JSON yields a discarded value that fails is_object and takes the
  // one-line path below.
  const json doc = json::parse(text, nullptr, false);
  auto views = doc.is_object() ? doc.find("views") : doc.end();
  if (!doc.is_object() || views == doc.end() || !views->is_array()) {
    platform::Console::print("view definitions: no list of views");
    return out;
  }
  for (const auto& v : *views)
    if (auto view = make(v, 0)) out.push_back(view);
  return out;
}

std::vector<std::shared_ptr<View>> ViewDefinitions::loadNamed(const std::string& name) {
  auto path = platform::Bundle::pathForResource(name, "json");
  if (!path) {
    platform::Console::print("view definitions: no " + name + ".json in the bundle");
    return {};
  }
  // A file that cannot be opened reads as empty text, which then fails to parse and prints the
  // missing-list line.
  std::ifstream in(*path, std::ios::binary);
  return loadText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

}  // namespace platform::ui
