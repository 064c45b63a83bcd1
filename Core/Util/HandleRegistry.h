#pragma once
// The one registry of 32-bit object handles. Wherever a number has to stand
// for a live object (a window handed to a script, an event field, menu and
// list cell data, a timer), the object registers here and the number passed
// on is its handle; whoever holds the number asks for the object of the kind
// it expects and gets null ("none") once the object is gone, or when the
// number names an object of another kind.
//
// Numbers: never 0 and always below 2^31, so "%u" and a signed 32-bit event
// field read the same value. The low 20 bits are the slot index + 1, the 11
// bits above them the slot's generation (1 to 2047). Every pair of slot and
// generation is issued at most once per run: a slot whose generations are
// used up is retired, never reused, so a released number never names a later
// object, however many objects come and go.
//
// Limits: at most kMaxSlots objects live at once; after about 2^31
// registrations in one run every slot is retired and Register answers 0
// (none). Slots of released objects are reused last-released first.
//
// Threads: game thread only; nothing is locked. Every user (windows,
// tooltips, menus, timers, the script host) lives on the game thread, and
// numbers that other threads carry come back to it before they are looked up.
//
// Failures: Register may throw std::bad_alloc when its slot table cannot
// grow; nothing else throws.
#include <cstddef>
#include <cstdint>
#include <vector>

// What a handle stands for. Look-ups name the kind they expect, so a window's
// number never resolves as a tooltip. New kinds go at the end.
enum class HandleKind : uint8_t {
  Window = 1,
  Tooltip = 2,
  Menu = 3,
  Timer = 4,
  ItemSlot = 5,      // a slot record (ItemGUIDataCL), for its whole life
  ItemEntity = 6,    // an item of the item store, while the store keeps it
  ItemTemplate = 7,  // an item table record, until the tables are replaced
  MallItem = 8,      // a mall table record, the same
  SkillTemplate = 9, // a skill table record, the same
};

class HandleRegistry {
public:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kMaxSlots = kIndexMask;                         // index + 1 must fit the low bits
  static constexpr uint32_t kMaxGeneration = (1u << (31 - kIndexBits)) - 1; // 2047

  // The process's registry: made on first use and never destroyed, so that
  // objects destroyed at exit can still leave it.
  static HandleRegistry& Instance() {
    static HandleRegistry* const instance = new HandleRegistry();
    return *instance;
  }

  // A registry of its own, with room for maxSlots objects (at most
  // kMaxSlots). The game uses Instance(); tests use small ones.
  explicit HandleRegistry(uint32_t maxSlots = kMaxSlots);
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;

  // A new handle for the object, or 0 for a null object and when no number
  // is left (all slots live or retired).
  uint32_t Register(HandleKind kind, void* object);
  // Ends the handle; false (and nothing changes) when it is 0, stale or was
  // never issued.
  bool Release(uint32_t handle) noexcept;

  // The object when the handle is live and of that kind, else null.
  void* Find(uint32_t handle, HandleKind kind) const noexcept {
    const uint32_t index = handle & kIndexMask;
    if (index == 0 || index > slots_.size())
      return nullptr;
    const Slot& slot = slots_[index - 1];
    return slot.handle == handle && slot.kind == kind ? slot.object : nullptr;
  }
  // The same, as the type that was registered (T must be exactly that type:
  // the registry keeps the address it was given).
  template <class T>
  T* Find(uint32_t handle, HandleKind kind) const noexcept {
    return static_cast<T*>(Find(handle, kind));
  }

  size_t LiveCount() const noexcept { return live_; }
  // Slots whose generations are used up and that are never reused.
  size_t RetiredCount() const noexcept { return retired_; }

private:
  struct Slot {
    void* object = nullptr;
    uint32_t handle = 0; // the live handle, 0 while the slot is free
    uint16_t generation = 0;
    HandleKind kind{};
  };

  const uint32_t maxSlots_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_; // indexes of released slots with generations left
  size_t live_ = 0;
  size_t retired_ = 0;
};

// Owns one handle of the process's registry: registers on construction and
// releases on destruction or Reset. Move-only.
class ScopedHandle {
public:
  ScopedHandle() = default;
  ScopedHandle(HandleKind kind, void* object) : handle_(HandleRegistry::Instance().Register(kind, object)) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.handle_;
      other.handle_ = 0;
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  uint32_t Get() const noexcept { return handle_; }
  // Releases the handle now; later look-ups of its number answer none.
  void Reset() noexcept {
    if (handle_ != 0) {
      HandleRegistry::Instance().Release(handle_);
      handle_ = 0;
    }
  }

private:
  uint32_t handle_ = 0;
};
