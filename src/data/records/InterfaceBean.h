#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/KeyedArchive.h"

namespace data {

// One home-screen menu entry or one advert image. Shared by reference
// (std::shared_ptr<InterfaceBean>) between the menu list, an advert's image
// list and the screens; filled before it is shared and not changed after.
// It archives itself by keys for the advert table's image lists.
struct InterfaceBean {
  std::optional<int64_t> gId;           // never set, never archived or stored
  std::optional<std::string> icon;      // bundled file name, or image address
  std::optional<std::string> iconType;  // "0" bundled image, "1" downloaded
  std::optional<std::string> title;
  std::optional<std::string> webURL;
  std::optional<int64_t> drawable;  // index of its picture in the grid
  std::optional<std::string> path;  // file name of a stored advert image

  static constexpr const char* kClassName = "InterfaceBean";

  // The archived form: an object of class "InterfaceBean" with the keys
  // "icon", "iconType", "title", "webURL", "drawable", "path" in this order,
  // null for an absent field.
  platform::ArchiveObject encodeWithCoder() const;
  // An entry from an archived object: a key that is missing, null or of the
  // wrong kind leaves its field absent; `gId` stays absent.
  static InterfaceBean initWithCoder(const platform::ArchiveObject& object);
};

}  // namespace data
