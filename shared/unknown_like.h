// Reference-counted interfaces: the base interface, interface identifiers, the one
// reference-counting base of the objects that implement them and the smart pointer.
// The program and the libraries it loads share them.
//
// Only plain values, `const char*` texts (UTF-8) and interface pointers cross the
// boundary. Errors cross as std::runtime_error with a UTF-8 message.
#pragma once

#include <atomic>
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

// The base of every reference-counted interface, across the library boundary and
// inside the program alike. An object frees itself when Release drops its count to
// zero, unless it was made to be freed by its owner (RefCounted).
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

// The identifier of each interface, as `InterfaceId<I>::value`. The
// header that declares an interface specialises this template next to it; an
// interface without a specialisation cannot be named in RefCounted.
template <class Interface>
struct InterfaceId;

template <>
struct InterfaceId<IUnknownLike> {
  static constexpr Guid value = kIidUnknownLike;
};

// The reference counting and QueryInterface of an object that implements the
// interfaces `Interfaces` (one or more). `Derived` is the class built on it: it is
// what the last Release deletes, so it must be final or have a virtual destructor,
// and its destructor must be reachable from here (public, or RefCounted a friend).
//
// The count starts at `initialCount` (0 by default: the maker then takes the first
// reference with AddRef; 1 when the object is born holding it). AddRef and Release
// return the new count. With `freeOnRelease` (the default) Release deletes the
// object when the count drops to zero; without it the owner frees the object and
// the count only goes up and down. The count changes atomically, so references may
// be taken and dropped on several threads; nothing else is locked.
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
                "RefCounted implements reference-counted interfaces only");

 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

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
  std::uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override {
    static_assert(std::is_final_v<Derived> || std::has_virtual_destructor_v<Derived>,
                  "the last Release deletes Derived: make it final or its destructor virtual");
    // Acquire and release: whatever the other holders did to the object happens
    // before the last one deletes it.
    const std::uint32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0 && freeOnRelease_) delete static_cast<Derived*>(this);
    return left;
  }

  // The number of references held now.
  std::uint32_t RefCount() const { return count_.load(std::memory_order_relaxed); }
  // True when the last Release deletes the object.
  bool FreeOnRelease() const { return freeOnRelease_; }

 protected:
  explicit RefCounted(std::uint32_t initialCount = 0, bool freeOnRelease = true)
      : count_(initialCount), freeOnRelease_(freeOnRelease) {}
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

  std::atomic<std::uint32_t> count_;
  const bool freeOnRelease_;
};

// Holds one reference to a reference-counted interface and releases it when destroyed.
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
