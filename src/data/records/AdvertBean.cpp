/*
 * Converts an advert's image list to and from a keyed archive, handing each image to
 * InterfaceBean's own coder methods.
 */
#include "data/records/AdvertBean.h"

namespace data {

std::optional<std::string> AdvertBean::getListData() const {
  if (!iList) return std::nullopt;
  platform::ArchiveValue::List list;
  list.reserve(iList->size());
  for (const auto& entry : *iList) {
    // A hole in the list archives as a blank entry so that positions hold.
    list.emplace_back(entry ? entry->encodeWithCoder() : InterfaceBean().encodeWithCoder());
  }
  // The root of the archive is the list itself, with no wrapping object.
  return platform::KeyedArchive::encode(platform::ArchiveValue(std::move(list)));
}

void AdvertBean::setListData(std::string_view bytes) {
  // The list is cleared first, so any early return leaves `iList` absent; one element that is not
  // an InterfaceBean object discards the whole list rather than part of it.
  iList.reset();
  auto root = platform::KeyedArchive::decode(bytes);
  if (!root || !root->list()) return;
  std::vector<std::shared_ptr<InterfaceBean>> out;
  out.reserve(root->list()->size());
  for (const auto& element : *root->list()) {
    const platform::ArchiveObject* o = element.object();
    if (!o || o->className != InterfaceBean::kClassName) return;
    out.push_back(std::make_shared<InterfaceBean>(InterfaceBean::initWithCoder(*o)));
  }
  iList = std::move(out);
}

}  // namespace data
