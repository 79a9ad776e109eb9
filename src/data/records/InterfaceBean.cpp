/*
 * Maps an InterfaceBean to and from an ArchiveObject with one key per field; text fields pass
 * through the two helpers below, and `drawable` is stored as a number.
 */
#include "data/records/InterfaceBean.h"

namespace data {
namespace {
// An absent field still gets its key, holding a null value, so every archive carries all six keys.
platform::ArchiveValue textOrNull(const std::optional<std::string>& v) {
  return v ? platform::ArchiveValue(*v) : platform::ArchiveValue();
}

std::optional<std::string> textAt(const platform::ArchiveObject& o, const char* key) {
  const platform::ArchiveValue* v = o.get(key);
  const std::string* t = v ? v->text() : nullptr;
  return t ? std::optional<std::string>(*t) : std::nullopt;
}
}  // namespace

platform::ArchiveObject InterfaceBean::encodeWithCoder() const {
  platform::ArchiveObject o;
  o.className = kClassName;
  o.set("icon", textOrNull(icon));
  o.set("iconType", textOrNull(iconType));
  o.set("title", textOrNull(title));
  o.set("webURL", textOrNull(webURL));
  // `drawable` is archived as a number rather than text, so initWithCoder reads it back only
  // through number().
  o.set("drawable", drawable ? platform::ArchiveValue(*drawable) : platform::ArchiveValue());
  o.set("path", textOrNull(path));
  return o;
}

InterfaceBean InterfaceBean::initWithCoder(const platform::ArchiveObject& object) {
  InterfaceBean b;
  b.icon = textAt(object, "icon");
  b.iconType = textAt(object, "iconType");
  b.title = textAt(object, "title");
  b.webURL = textAt(object, "webURL");
  if (const platform::ArchiveValue* d = object.get("drawable"); d && d->number()) b.drawable = *d->number();
  b.path = textAt(object, "path");
  return b;
}

}  // namespace data
