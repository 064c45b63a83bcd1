#include "data/Table/TableHolders.h"

#include <array>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Holders {
  std::array<std::unique_ptr<DBTable>, kCatalogueTableCount> tables;
  std::unique_ptr<LoadingWordsTable> loadingWords;
  std::unique_ptr<PromptTable> prompt;
  // Replaced holders, kept with their records until the process ends.
  std::vector<std::unique_ptr<DBTable>> retiredTables;
  std::vector<std::unique_ptr<LoadingWordsTable>> retiredLoadingWords;
  std::vector<std::unique_ptr<PromptTable>> retiredPrompts;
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

void RetireTable(TableId id) {
  Holders& h = TheHolders();
  switch (id) {
  case TableId::LoadingWords:
    if (h.loadingWords)
      h.retiredLoadingWords.push_back(std::move(h.loadingWords));
    break;
  case TableId::Prompt:
    if (h.prompt)
      h.retiredPrompts.push_back(std::move(h.prompt));
    break;
  default:
    if (h.tables[size_t(id)])
      h.retiredTables.push_back(std::move(h.tables[size_t(id)]));
    break;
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
