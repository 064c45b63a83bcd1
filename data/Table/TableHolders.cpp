#include "data/Table/TableHolders.h"

#include <array>
#include <memory>
#include <new>
#include <utility>

namespace {

struct Holders {
  std::array<std::unique_ptr<DBTable>, kCatalogueTableCount> tables;
  std::unique_ptr<LoadingWordsTable> loadingWords;
  std::unique_ptr<PromptTable> prompt;
};

// Tables live until the process ends, as the records other code holds may.
Holders& TheHolders() {
  static Holders* holders = new Holders;
  return *holders;
}

template <class T, class... Args>
bool Make(std::unique_ptr<T>& slot, Args&&... args) {
  if (!slot)
    slot.reset(new (std::nothrow) T(std::forward<Args>(args)...));
  return slot != nullptr;
}

} // namespace

bool CreateTable(TableId id) {
  Holders& h = TheHolders();
  switch (id) {
  case TableId::LoadingWords: return Make(h.loadingWords);
  case TableId::Prompt: return Make(h.prompt);
  default: return Make(h.tables[size_t(id)], GetTableSpec(id));
  }
}

void DestroyTable(TableId id) {
  Holders& h = TheHolders();
  switch (id) {
  case TableId::LoadingWords: h.loadingWords.reset(); break;
  case TableId::Prompt: h.prompt.reset(); break;
  default: h.tables[size_t(id)].reset(); break;
  }
}

DBTable* GetTable(TableId id) {
  Holders& h = TheHolders();
  switch (id) {
  case TableId::LoadingWords: return nullptr;
  case TableId::Prompt: return h.prompt.get();
  default: return h.tables[size_t(id)].get();
  }
}

LoadingWordsTable* GetLoadingWordsTable() { return TheHolders().loadingWords.get(); }

PromptTable* GetPromptTable() { return TheHolders().prompt.get(); }
