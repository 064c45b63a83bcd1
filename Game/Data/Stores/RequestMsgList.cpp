/*
 * Keeps queued requests per key and makes sure each payload has one owner at a time. Entries
 * travel by move, from Push into a deque and out again through PopFront, and PushCapped and
 * ShowNext are built on these two. The removing methods first detach entries from the map and only
 * then release them, because release functions are outside code that may call back into the list.
 */
#include "Game/Data/Stores/RequestMsgList.h"

#include <utility>

RequestMsg::RequestMsg(std::string name, ShowFn show, ReleaseFn release, void* payload)
    : name_(std::move(name)), show_(show), release_(release), payload_(payload) {}

// Taking the payload and leaving null behind keeps the source's destructor from freeing it as
// well.
RequestMsg::RequestMsg(RequestMsg&& other) noexcept
    : name_(std::move(other.name_)),
      show_(other.show_),
      release_(other.release_),
      payload_(std::exchange(other.payload_, nullptr)) {}

RequestMsg& RequestMsg::operator=(RequestMsg&& other) noexcept {
  // Without this test a self-move would release the entry's own payload.
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    show_ = other.show_;
    release_ = other.release_;
    payload_ = std::exchange(other.payload_, nullptr);
  }
  return *this;
}

void RequestMsg::Release() {
  if (!payload_)
    return;
  if (!release_) {
    // Without a release function the entry never owned a payload it could
    // free; it only forgets the pointer.
    payload_ = nullptr;
    return;
  }
  // The member is cleared before the call, so a nested or later Release finds nothing to free. The
  // release function works on the local pointer.
  void* payload = std::exchange(payload_, nullptr);
  release_(&payload, kReleaseFree);
}

void* RequestMsg::TakePayload() { return std::exchange(payload_, nullptr); }

RequestMsgList* RequestMsgList::GetInstance() {
  // The instance is never deleted, so its destructor does not run at exit and entries still
  // waiting then are not released.
  static RequestMsgList* const instance = new RequestMsgList();
  return instance;
}

// The first entry creates the key. Neither names nor a cap are checked here; that is PushCapped's
// part.
void RequestMsgList::Push(const std::string& key, RequestMsg entry) { lists_[key].push_back(std::move(entry)); }

RequestMsg RequestMsgList::PopFront(const std::string& key) {
  auto it = lists_.find(key);
  if (it == lists_.end())
    return RequestMsg();
  // front() needs no test for emptiness, since a key is dropped together with its last entry. The
  // erase below keeps that rule.
  RequestMsg front = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty())
    lists_.erase(it);
  return front;
}

size_t RequestMsgList::Count(const std::string& key) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? 0 : it->second.size();
}

size_t RequestMsgList::CountByName(const std::string& key, const std::string& name) const {
  auto it = lists_.find(key);
  if (it == lists_.end())
    return 0;
  size_t count = 0;
  for (const RequestMsg& entry : it->second)
    count += entry.Name() == name ? 1 : 0;
  return count;
}

void RequestMsgList::RemoveByName(const std::string& key, const std::string& name) {
  auto it = lists_.find(key);
  if (it == lists_.end())
    return;
  std::deque<RequestMsg> kept;
  std::deque<RequestMsg> removed;
  // Entries named A, B, A, C with A to remove split into kept B, C and removed A, A, both in their
  // old order.
  for (RequestMsg& entry : it->second)
    (entry.Name() == name ? removed : kept).push_back(std::move(entry));
  if (kept.empty())
    lists_.erase(it);
  else
    it->second = std::move(kept);
  // Released after the list is whole again: a release function may look
  // at the list.
  for (RequestMsg& entry : removed)
    entry.Release();
}

void RequestMsgList::Clear(const std::string& key) {
  auto it = lists_.find(key);
  if (it == lists_.end())
    return;
  // The entries leave the map before any is released, so a release function sees the key as
  // already gone.
  std::deque<RequestMsg> entries = std::move(it->second);
  lists_.erase(it);
  for (RequestMsg& entry : entries)
    entry.Release();
}

void RequestMsgList::ClearAll() {
  std::map<std::string, std::deque<RequestMsg>> all = std::move(lists_);
  // A moved-from map is only guaranteed to be valid, not empty, hence the explicit clear.
  lists_.clear();
  for (auto& [key, entries] : all)
    for (RequestMsg& entry : entries)
      entry.Release();
}

bool RequestMsgList::PushCapped(const std::string& key, RequestMsg entry, size_t cap,
                                const std::function<void(RequestMsg& oldest)>& refuseOldest) {
  if (CountByName(key, entry.Name()) != 0)
    return false;
  Push(key, std::move(entry));
  // With cap 2 and A, B held, pushing C makes 3, so A is taken out. With cap 0 the new entry
  // itself is refused, and the result is still true.
  if (Count(key) > cap) {
    RequestMsg oldest = PopFront(key);
    if (oldest.IsComplete() && refuseOldest)
      refuseOldest(oldest);
    // Does nothing when the callback has already taken the payload.
    oldest.Release();
  }
  return true;
}

bool RequestMsgList::ShowNext(const std::string& key) {
  bool shown = false;
  while (!shown && Count(key) > 0) {
    // The entry is popped before it is shown, so a show function may change the list. Its payload
    // is released right after Show, so the pointer must not be kept beyond that call.
    RequestMsg entry = PopFront(key);
    if (entry.IsComplete())
      shown = entry.Show();
    entry.Release();
  }
  return shown;
}
