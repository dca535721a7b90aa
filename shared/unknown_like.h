// Reference-counted interfaces across the library boundary: the base interface,
// interface identifiers and the smart pointer both sides use.
//
// Only plain values, `const char*` texts (UTF-8) and interface pointers cross the
// boundary. Errors cross as std::runtime_error with a UTF-8 message.
#pragma once

#include <cstdint>
#include <type_traits>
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

// The identifier of each boundary interface, as `InterfaceId<I>::value`. The
// header that declares an interface specialises this template next to it; an
// interface without a specialisation cannot be named in RefCounted.
template <class Interface>
struct InterfaceId;

template <>
struct InterfaceId<IUnknownLike> {
  static constexpr Guid value = kIidUnknownLike;
};

// The reference counting and QueryInterface of an object that implements the
// boundary interfaces `Interfaces` (one or more). `Derived` is the class built
// on it: it is what the last Release deletes, so it must be final or have a
// virtual destructor, and its destructor must be reachable from here (public,
// or RefCounted a friend).
//
// The count starts at `initialCount` (0 by default: the maker then takes the
// first reference with AddRef; 1 when the object is born holding it). AddRef
// and Release return the new count, and Release deletes the object when the
// count drops to zero. As every boundary object, it is used on one thread and
// nothing is locked.
//
// QueryInterface answers kIidUnknownLike (with the base interface of the first
// of `Interfaces`) and the identifier of each of `Interfaces`, storing the
// pointer to exactly that interface and taking a reference for the caller.
// Interfaces the object reaches only as bases of these are not answered. Any
// other identifier stores nullptr and returns kResultNoInterface, as does a
// null `object` (which is left alone).
template <class Derived, class... Interfaces>
class RefCounted : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "RefCounted needs at least one interface");
  static_assert((std::is_base_of_v<IUnknownLike, Interfaces> && ...),
                "RefCounted implements boundary interfaces only");

 public:
  std::int32_t QueryInterface(const Guid& iid, void** object) override {
    if (!object) return kResultNoInterface;
    using Base = typename FirstOf<Interfaces...>::type;
    void* found = nullptr;
    if (iid == kIidUnknownLike)
      found = static_cast<IUnknownLike*>(static_cast<Base*>(this));
    else
      ((found = Match<Interfaces>(iid)) || ...);
    *object = found;
    if (!found) return kResultNoInterface;
    AddRef();
    return kResultOk;
  }
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override {
    static_assert(std::is_final_v<Derived> || std::has_virtual_destructor_v<Derived>,
                  "the last Release deletes Derived: make it final or its destructor virtual");
    const std::uint32_t left = --count_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  explicit RefCounted(std::uint32_t initialCount = 0) : count_(initialCount) {}
  ~RefCounted() = default;

 private:
  template <class First, class... Rest>
  struct FirstOf {
    using type = First;
  };

  // The object as the interface `I` when `iid` names it, else nullptr. The cast
  // to `I*` comes first: with several interfaces each sits at its own address.
  template <class I>
  void* Match(const Guid& iid) {
    return iid == InterfaceId<I>::value ? static_cast<void*>(static_cast<I*>(this)) : nullptr;
  }

  std::uint32_t count_;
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
