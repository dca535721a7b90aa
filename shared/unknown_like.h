// Reference-counted interfaces across the library boundary: the base interface,
// interface identifiers and the smart pointer both sides use.
//
// Only plain values, `const char*` texts (UTF-8) and interface pointers cross the
// boundary. Errors cross as std::runtime_error with a UTF-8 message.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/guid.h"

namespace morvex {

// Builds an interface identifier from its registry form
// {d1-d2-d3-d4[0]d4[1]-d4[2..7]} in the 16-byte layout of platform/guid.h.
constexpr Guid MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3,
                        std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                        std::uint8_t e, std::uint8_t f, std::uint8_t g, std::uint8_t h) {
  return Guid{static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d1 >> 8),
              static_cast<std::uint8_t>(d1 >> 16), static_cast<std::uint8_t>(d1 >> 24),
              static_cast<std::uint8_t>(d2), static_cast<std::uint8_t>(d2 >> 8),
              static_cast<std::uint8_t>(d3), static_cast<std::uint8_t>(d3 >> 8),
              a, b, c, d, e, f, g, h};
}

// Results of QueryInterface.
inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultNoInterface = static_cast<std::int32_t>(0x80004002u);

// The identifier of the base interface itself, {00000000-0000-0000-C000-000000000046}.
inline constexpr Guid kIidUnknownLike =
    MakeGuid(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// The base of every boundary interface. An object frees itself when Release drops
// its count to zero. Objects are used on one thread; nothing is locked.
class IUnknownLike {
 public:
  // Stores a counted pointer to the interface `iid` in `*object` and returns
  // kResultOk, or stores nullptr and returns kResultNoInterface.
  virtual std::int32_t QueryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknownLike() = default;
};

// Holds one reference to a boundary interface and releases it when destroyed.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  // Takes over a reference the caller already owns (no AddRef).
  static RefPtr Adopt(T* p) {
    RefPtr r;
    r.p_ = p;
    return r;
  }
  // Takes a new reference (AddRef).
  explicit RefPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() { Reset(); }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(p_, nullptr); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Asks `from` for the interface `iid`; empty when it has none.
  template <class U>
  static RefPtr Query(U* from, const Guid& iid) {
    void* out = nullptr;
    if (from && from->QueryInterface(iid, &out) == kResultOk) return Adopt(static_cast<T*>(out));
    return RefPtr();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace morvex
