// The consignment house applying a sale-list answer (3:183) of 20 listings
// whose items carry 4 KB custom buffers: the window keeps the first 8 rows,
// fills its list and cells and hands the 8 items to the item store, against
// copying the same 8 item entities into a plain list. Prints "ratio: X" =
// baseline time / answer time (goal 0.6), the milliseconds of one answer and
// the bytes of the 8 entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GameToServer/CClientGS.h"
#include "Platform/Os/SystemPath.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int kListings = 20;
constexpr int kRows = DealerWnd::kSaleRows;
constexpr uint16_t kCustomBytes = 4096;

struct AnswerWorkload {
  std::unique_ptr<CClientGS::ConsignItemListNtf> answer = std::make_unique<CClientGS::ConsignItemListNtf>();
  DealerWnd* house = nullptr;
};

AnswerWorkload* BuildAnswer() {
  auto* w = new AnswerWorkload;
  if (!GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"DealerWnd"}, nullptr)) {
    std::fprintf(stderr, "could not write the layout\n");
    return nullptr;
  }
  CClientGS::ConsignItemListNtf& a = *w->answer;
  a.f1 = 3;
  a.f3 = 400;
  a.entryCount = kListings;
  for (int i = 0; i < kListings; ++i) {
    ConsignItem& l = a.entries[i];
    l.entryId = 100 + uint64_t(i);
    std::snprintf(l.sellerName, sizeof l.sellerName, "Seller%d", i);
    l.f3 = 10 + uint32_t(i);
    l.f4 = 5;
    l.f5 = 3600 + uint32_t(i);
    l.item.ItemGUID = 0x4000000000000000ull + uint64_t(i);
    l.item.TemplateID = 5;
    std::snprintf(l.item.ItemName, sizeof l.item.ItemName, "Potion%d", i);
    l.item.Count = 20;
    l.item.CustomData.byteCount = kCustomBytes;
    std::memset(l.item.CustomData.bytes, 0x42, kCustomBytes);
  }
  w->house = new DealerWnd("DealerWnd");
  DealerWnd::ListHead head;
  head.category = a.f1;
  head.total = a.f3;
  w->house->OnSaleListAck(head, a.entryCount, a.entries);
  if (w->house->GetListings().size() != size_t(kRows) ||
      GameItemData::GetInstance()->GetTempItemList().size() != size_t(kRows)) {
    std::fprintf(stderr, "the answer left %zu rows\n", w->house->GetListings().size());
    return nullptr;
  }
  return w;
}

AnswerWorkload* Answer() {
  static AnswerWorkload* const w = BuildAnswer();
  return w;
}

void BM_CopyEntities(benchmark::State& state) {
  AnswerWorkload* w = Answer();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  std::vector<ItemEntity> plain;
  plain.reserve(kRows);
  for (auto _ : state) {
    plain.clear();
    for (int i = 0; i < kRows; ++i)
      plain.push_back(w->answer->entries[i].item);
    benchmark::DoNotOptimize(plain.data());
  }
}

void BM_SaleAnswer(benchmark::State& state) {
  AnswerWorkload* w = Answer();
  if (w == nullptr)
    return state.SkipWithError("no workload");
  DealerWnd::ListHead head;
  head.category = w->answer->f1;
  head.total = w->answer->f3;
  for (auto _ : state)
    w->house->OnSaleListAck(head, w->answer->entryCount, w->answer->entries);
  benchmark::DoNotOptimize(w->house->GetListings().data());
}

BENCHMARK(BM_CopyEntities)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SaleAnswer)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_CopyEntities)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SaleAnswer)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_CopyEntities", "BM_SaleAnswer"); ratio > 0)
    std::printf("ratio: %.2f (copying %.3f ms / answer %.3f ms; %zu bytes copied per answer)\n", ratio,
                reporter.Time("BM_CopyEntities") / 1000.0, reporter.Time("BM_SaleAnswer") / 1000.0,
                size_t(kRows) * sizeof(ItemEntity));
  const bool failed = reporter.AnyFailed();
  // The house goes while the stores and the form manager it tells still live.
  RDUIManagerCL::ResetForTest();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
