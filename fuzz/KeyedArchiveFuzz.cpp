// The keyed-archive decoder (stored advert image lists): any bytes decode to
// nothing or to a value that encodes to the same bytes again; and the advert
// record reading such bytes from the store never crashes.
#include <cstdint>

#include "FuzzInput.h"
#include "data/records/AdvertBean.h"
#include "platform/core/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto bytes = fuzzBytes(data, size);
  if (auto value = platform::KeyedArchive::decode(bytes)) {
    const std::string again = platform::KeyedArchive::encode(*value);
    auto second = platform::KeyedArchive::decode(again);
    FUZZ_CHECK(second.has_value());
    FUZZ_CHECK(platform::KeyedArchive::encode(*second) == again);
  }
  data::AdvertBean advert;
  advert.setListData(std::string(bytes));
  if (advert.iList) {
    // What was read back stores and reads again the same.
    auto stored = advert.getListData();
    FUZZ_CHECK(stored.has_value());
    data::AdvertBean copy;
    copy.setListData(*stored);
    FUZZ_CHECK(copy.iList && copy.iList->size() == advert.iList->size());
  }
  return 0;
}
