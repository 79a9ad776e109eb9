/*
 * Turns server-given advert file names into files of the advert folder. A name passes only when it
 * is plain, so it cannot name the folder itself, its parent or a path below another folder.
 * fileFor joins the name to the folder, and imageFor loads that file.
 */
#include "shell/AdvertFolder.h"

#include "data/ConstData.h"

namespace shell {

bool AdvertFolder::isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::optional<std::filesystem::path> AdvertFolder::fileFor(const std::optional<std::string>& name) {
  const std::string folder = data::ConstData::adImgPath();
  if (folder.empty() || !name || !isPlainFileName(*name)) return std::nullopt;
  return std::filesystem::path(folder) / *name;
}

std::shared_ptr<platform::Image> AdvertFolder::imageFor(const std::optional<std::string>& name) {
  auto file = fileFor(name);
  return file ? platform::Image::fromFile(*file) : nullptr;
}

}  // namespace shell
