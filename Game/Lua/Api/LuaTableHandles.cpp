/*
 * Keeps a book from kind and record address to the number HandleRegistry gave out, so a record
 * keeps its number between calls. HandOut and Find both refresh the book first: once the table
 * generation has changed, its numbers are released before anything is looked up.
 */
#include "Game/Lua/Api/LuaTableHandles.h"

#include <unordered_map>
#include <utility>

#include "data/Table/TableHolders.h"

namespace {

struct TableHandleBook {
  uint64_t generation = 0;
  std::unordered_map<uint64_t, uint32_t> handles; // (kind, record) -> number

  static uint64_t Key(HandleKind kind, const void* record) {
    // The shift frees four low bits for the kind: address 0x1000 with kind value 2 gives 0x10002.
    return (reinterpret_cast<uintptr_t>(record) << 4) ^ static_cast<uint64_t>(kind);
  }
  // Ends every number when the tables were replaced since the last call.
  void Refresh() {
    const uint64_t now = TablesGeneration();
    if (now == generation)
      return;
    for (const auto& entry : handles)
      HandleRegistry::Instance().Release(entry.second);
    handles.clear();
    generation = now;
  }
};

TableHandleBook& Book() {
  static TableHandleBook* const book = new TableHandleBook();
  return *book;
}

} // namespace

namespace LuaTableHandles {

uint32_t HandOut(HandleKind kind, const void* record) {
  if (!record)
    return 0;
  TableHandleBook& book = Book();
  book.Refresh();
  auto [it, added] = book.handles.try_emplace(TableHandleBook::Key(kind, record), 0);
  if (added) {
    it->second = HandleRegistry::Instance().Register(kind, const_cast<void*>(record));
    if (it->second == 0) {
      // A failed registration is not kept, otherwise later calls would find the 0 and never try
      // again.
      book.handles.erase(it);
      return 0;
    }
  }
  return it->second;
}

const void* Find(uint32_t handle, HandleKind kind) {
  if (handle == 0)
    return nullptr;
  Book().Refresh();
  return HandleRegistry::Instance().Find(handle, kind);
}

} // namespace LuaTableHandles
