#pragma once
// The requests and reminders that wait for the player: team invitations,
// trade requests, campaign and mail reminders, each list under its key text
// (keys in byte order, entries first in first out). A key exists only while
// its list holds an entry.
//
// An entry owns its payload (usually a heap copy of the request message):
// the payload is freed by the entry's release function (operation 0)
// exactly once, when the entry is cleared or removed from the list, or when
// the entry a caller took out (PopFront) goes away without handing the
// payload on. Entries move, they are never copied, so no payload can be
// freed twice or forgotten.
//
// Producers with a cap use PushCapped: one entry per name, and above the cap
// the oldest entry is taken out, handed to a refusal callback (which tells
// the server) and released. Consumers pop entries until one is shown.
//
// One instance for the process (GetInstance). Game thread only; no lock.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

class RequestMsg {
public:
  // Shows the request (its accept or refuse box); true when it did.
  using ShowFn = bool (*)(void* payload);
  // Operation 0 frees *payload and clears the pointer; true.
  using ReleaseFn = bool (*)(void** payload, int operation);
  static constexpr int kReleaseFree = 0;

  RequestMsg() = default;
  RequestMsg(std::string name, ShowFn show, ReleaseFn release, void* payload);
  ~RequestMsg() { Release(); }
  RequestMsg(RequestMsg&& other) noexcept;
  RequestMsg& operator=(RequestMsg&& other) noexcept;
  RequestMsg(const RequestMsg&) = delete;
  RequestMsg& operator=(const RequestMsg&) = delete;

  // An entry of a heap copy of `record`, freed by FreeRequestData<T>.
  template <class T>
  static RequestMsg Make(std::string name, ShowFn show, const T& record);

  const std::string& Name() const { return name_; }
  void* Payload() const { return payload_; }
  bool HasShow() const { return show_ != nullptr; }
  bool HasRelease() const { return release_ != nullptr; }
  // The show function, the release function and the payload are all set.
  bool IsComplete() const { return show_ && release_ && payload_; }
  // Calls show with the payload; false without a show function or payload.
  bool Show() const { return show_ && payload_ ? show_(payload_) : false; }
  // Frees the payload (operation 0) when it has one and a release function
  // (without one the entry cannot free it and only drops the pointer: give
  // every payload its release function); afterwards the entry holds none.
  void Release();
  // Hands the payload over: the caller frees it; the entry keeps none.
  void* TakePayload();

private:
  std::string name_;
  ShowFn show_ = nullptr;
  ReleaseFn release_ = nullptr;
  void* payload_ = nullptr;
};

// The release function of a payload made by RequestMsg::Make<T> (every
// store's requests use it); always true.
template <class T>
bool FreeRequestData(void** payload, int operation) {
  if (operation != RequestMsg::kReleaseFree || !payload || !*payload)
    return true;
  delete static_cast<T*>(*payload);
  *payload = nullptr;
  return true;
}

template <class T>
RequestMsg RequestMsg::Make(std::string name, ShowFn show, const T& record) {
  return RequestMsg(std::move(name), show, &FreeRequestData<T>, new T(record));
}

class RequestMsgList {
public:
  static RequestMsgList* GetInstance();

  RequestMsgList() = default;
  ~RequestMsgList() { ClearAll(); }
  RequestMsgList(const RequestMsgList&) = delete;
  RequestMsgList& operator=(const RequestMsgList&) = delete;

  void Push(const std::string& key, RequestMsg entry);
  // The front entry of the key (its payload now the caller's); an empty
  // entry, and no key made, when the key is absent.
  RequestMsg PopFront(const std::string& key);
  size_t Count(const std::string& key) const;
  // Entries whose name equals `name` byte for byte.
  size_t CountByName(const std::string& key, const std::string& name) const;
  // Removes and releases every entry of the name; the others keep their
  // order.
  void RemoveByName(const std::string& key, const std::string& name);
  // Releases every entry of the key in list order and removes the key.
  void Clear(const std::string& key);
  // Every key in key order, every entry in list order, as Clear does.
  void ClearAll();

  // The producers' protocol: nothing (false, the entry released) when an
  // entry of the same name is held; else the entry is pushed and, when the
  // key then holds more than `cap`, the oldest is taken out, handed to
  // `refuseOldest` when it is complete (show, release and payload set), and
  // released.
  bool PushCapped(const std::string& key, RequestMsg entry, size_t cap,
                  const std::function<void(RequestMsg& oldest)>& refuseOldest);

  // The consumers' protocol: pops entries of the key until one is shown
  // (entries without their functions or payload are dropped); each popped
  // entry is released. True when one was shown.
  bool ShowNext(const std::string& key);

private:
  std::map<std::string, std::deque<RequestMsg>> lists_;
};
