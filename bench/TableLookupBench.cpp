// DBTable::FindByKey of every id of a generated 20,000-record Item table, in
// random order, against std::unordered_map of the same records and against a
// plain array indexed by id. Prints "ratio: X" = unordered_map time /
// FindByKey time (goal >= 0.9) and "array ratio: Y" = array time / FindByKey
// time.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "ItemTableFixture.h"
#include "data/Table/DBTable.h"

namespace {

struct Sides {
  ItemTableFixture items;
  DBTable table{GetTableSpec(TableId::Item)};
  std::unordered_map<uint16_t, const ItemRecord*> map;
  std::unique_ptr<std::array<const ItemRecord*, 65536>> array =
      std::make_unique<std::array<const ItemRecord*, 65536>>();

  Sides() {
    auto block = std::make_unique<uint8_t[]>(ItemTableFixture::kCount * sizeof(ItemRecord));
    std::memcpy(block.get(), items.block.get(), ItemTableFixture::kCount * sizeof(ItemRecord));
    table.InsertBlock(std::move(block), ItemTableFixture::kCount);
    map.reserve(ItemTableFixture::kCount);
    array->fill(nullptr);
    for (const void* record : table.Records()) {
      const auto* item = static_cast<const ItemRecord*>(record);
      map[item->Id] = item;
      (*array)[item->Id] = item;
    }
  }
};

Sides& GetSides() {
  static Sides sides;
  return sides;
}

template <class Find>
void Lookups(benchmark::State& state, Find find) {
  const Sides& sides = GetSides();
  for (auto _ : state) {
    uintptr_t sum = 0;
    for (const uint16_t id : sides.items.lookups)
      sum += reinterpret_cast<uintptr_t>(find(sides, id));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * sides.items.lookups.size()));
}

void BM_FindByKey(benchmark::State& state) {
  Lookups(state, [](const Sides& s, uint16_t id) { return s.table.FindByKey<ItemRecord>(id); });
}
void BM_UnorderedMap(benchmark::State& state) {
  Lookups(state, [](const Sides& s, uint16_t id) { return s.map.find(id)->second; });
}
void BM_Array(benchmark::State& state) {
  Lookups(state, [](const Sides& s, uint16_t id) { return (*s.array)[id]; });
}

// Alternating rounds: a burst of load on the machine does not fall on one
// side only; each side's best round counts.
BENCHMARK(BM_UnorderedMap)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_Array)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_FindByKey)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_UnorderedMap)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_Array)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_FindByKey)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_UnorderedMap)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_Array)->MinTime(BenchMinTime(0.3));
BENCHMARK(BM_FindByKey)->MinTime(BenchMinTime(0.3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GetSides();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_UnorderedMap", "BM_FindByKey"); ratio > 0)
    std::printf("ratio: %.2f (FindByKey rate / unordered_map rate)\n", ratio);
  if (const double ratio = reporter.Ratio("BM_Array", "BM_FindByKey"); ratio > 0)
    std::printf("array ratio: %.2f (FindByKey rate / plain array rate)\n", ratio);
  benchmark::Shutdown();
  return 0;
}
