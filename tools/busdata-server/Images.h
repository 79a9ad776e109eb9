#pragma once

#include <map>
#include <string>

namespace busdata {

// The advert and menu pictures that the query service hands out, drawn at
// start with Cairo into PNG bytes (one advert as JPEG). Made once by the
// server, then read-only.
class Images {
 public:
  Images();
  // The bytes of "/images/<name>", or nullptr for an unknown name.
  const std::string* find(const std::string& name) const;
  const std::map<std::string, std::string>& all() const { return png_; }
  // "image/jpeg" for the JPEG pictures, else "image/png".
  static const char* contentType(const std::string& name);

  static constexpr const char* kInitAdvert = "ad_init.png";
  static constexpr const char* kMainAdvert1 = "ad_main1.png";
  static constexpr const char* kMainAdvert2 = "ad_main2.jpg";
  static constexpr const char* kNewsIcon = "icon_news.png";
  static constexpr const char* kHelpIcon = "icon_help.png";

 private:
  std::map<std::string, std::string> png_;
};

}  // namespace busdata
