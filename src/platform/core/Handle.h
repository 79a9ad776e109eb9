#pragma once

#include <memory>

namespace platform {

// Frees a C library's object with the library's own function `Free`.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

// An owning handle of a C library's object (a cairo context or surface, a
// curl handle, an SDL window): one owner, movable, never copied, freed with
// `Free` when it goes or is reset; an empty handle frees nothing. Used on
// whichever thread owns the object:
//   platform::Handle<cairo_t, cairo_destroy> cr(cairo_create(surface));
template <class T, auto Free>
using Handle = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace platform
