#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/InterfaceBean.h"

namespace data {

// One advert page ("initPage" the launch cover, "mainPage" the home banner)
// with its images. Shared by reference (std::shared_ptr<AdvertBean>) between
// ConstData's advert map and the screens; filled before it is filed in the
// map and not changed after. Its image list is stored archived.
struct AdvertBean {
  std::optional<std::string> page;
  std::optional<std::string> showType;  // "0" for an image advert
  int64_t delay = 0;                    // seconds per banner page; 0: no turning
  std::optional<std::vector<std::shared_ptr<InterfaceBean>>> iList;

  // The archive of `iList` (a list of InterfaceBean objects); absent when
  // `iList` is absent.
  std::optional<std::string> getListData() const;
  // Sets `iList` from such an archive. Bytes that are not a whole archive
  // whose root is a list of InterfaceBean objects leave `iList` absent.
  void setListData(std::string_view bytes);
};

}  // namespace data
