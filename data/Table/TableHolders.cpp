/*
 * Keeps every slot behind the create, destroy, retire and lookup calls in one heap object built on
 * first use. The id picks the slot: two ids lead to the loading words and the prompt table, the
 * others index an array. Retiring moves a holder into a twin slot, and both retiring and
 * destroying advance one shared counter.
 */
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
  // The holder each slot held before its last retirement, kept with its
  // records until the slot is retired again.
  std::array<std::unique_ptr<DBTable>, kCatalogueTableCount> retiredTables;
  std::unique_ptr<LoadingWordsTable> retiredLoadingWords;
  std::unique_ptr<PromptTable> retiredPrompt;
  uint64_t generation = 0;
};

// Tables live until the process ends, as the records other code holds may.
Holders& TheHolders() {
  static Holders* holders = new Holders;
  return *holders;
}

template <class T, class... Args>
bool Make(std::unique_ptr<T>& slot, Args&&... args) {
  // A filled slot is left alone, so a second CreateTable keeps the records already loaded. The
  // nothrow new turns a failed allocation of the holder into a null slot and a false answer.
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
  // The retired twin is not touched here, so records retired earlier stay readable after a
  // destroy.
  Holders& h = TheHolders();
  ++h.generation;
  switch (id) {
  case TableId::LoadingWords: h.loadingWords.reset(); break;
  case TableId::Prompt: h.prompt.reset(); break;
  default: h.tables[size_t(id)].reset(); break;
  }
}

void RetireTable(TableId id) {
  Holders& h = TheHolders();
  ++h.generation;
  switch (id) {
  case TableId::LoadingWords:
    // Without this test, retiring an empty slot would move null over the twin and free the records
    // it still keeps.
    if (h.loadingWords)
      h.retiredLoadingWords = std::move(h.loadingWords);
    break;
  case TableId::Prompt:
    if (h.prompt)
      h.retiredPrompt = std::move(h.prompt);
    break;
  default:
    if (h.tables[size_t(id)])
      h.retiredTables[size_t(id)] = std::move(h.tables[size_t(id)]);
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

uint64_t TablesGeneration() { return TheHolders().generation; }
