/*
 * Gives each object's class name by demangling its runtime type, falling back to the raw name when
 * demangling fails.
 */
#include "platform/ui/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform::ui {

std::string classNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces, but not the "::" inside template arguments.
  const auto angle = name.find('<');
  // Searches for the last "::" at or before the first '<', so "a::B<c::D>" gives "B<c::D>".
  const auto cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::string Object::className() const { return classNameOf(typeid(*this)); }

}  // namespace platform::ui
