// Path search for click-to-walk and long walks.
//   click: 1000 pairs of walkable cells 10-40 cells apart (and connected) on
//          a 512 x 512 map with 30% of its cells blocked in clusters:
//          SearchMapPath::GetTrack (budget 3000) against a textbook A*
//          written here (binary heap, flat cost and closed arrays made ready
//          for each query, the same eight moves at 10/14, octile heuristic,
//          no turn penalty, no budget) on the same pairs; for information
//          also against the same A* with its arrays stamped per query.
//   long:  200 walks at least 150 cells apart on a 1024 x 1024 map of the
//          same kind with guide nodes computed by the tools: GetAStarTrack
//          with guide against a breadth-first search over the grid.
// Prints queries per second, mean track length and the ratios (baseline
// time / project time; higher is better for the project).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Pack/RDBufferStream.h"
#include "GameBaseLib/Terrain/SearchMapPath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "MedianReporter.h"
#include "tools/MapGuide.h"

namespace {

uint32_t NextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

struct World {
  int side = 0;
  std::unique_ptr<TerrainCL> terrain;
  std::vector<uint8_t> blocked;   // 1 for a cell that cannot be entered
  std::vector<int32_t> component; // connected region of each open cell
  std::vector<std::array<int, 4>> pairs;
};

// A map with `percent` of its cells blocked in round and long clusters,
// read by the terrain as the client reads it.
std::unique_ptr<World> MakeWorld(int side, int percent, bool guides, uint32_t seed) {
  auto w = std::make_unique<World>();
  w->side = side;
  w->blocked.assign(size_t(side) * size_t(side), 0);
  size_t count = 0;
  const size_t goal = w->blocked.size() * size_t(percent) / 100;
  while (count < goal) {
    const int cx = int(NextRandom(seed) % uint32_t(side)), cy = int(NextRandom(seed) % uint32_t(side));
    const int rx = 1 + int(NextRandom(seed) % 6), ry = 1 + int(NextRandom(seed) % 6);
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x)
        if (x >= 0 && y >= 0 && x < side && y < side && !w->blocked[size_t(y) * size_t(side) + size_t(x)]) {
          w->blocked[size_t(y) * size_t(side) + size_t(x)] = 1;
          ++count;
        }
  }
  std::vector<GuideNode> table(kGuideTableSize);
  TerrainDataServer map;
  map.SetGuideTable(table.data());
  map.Create(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      map.GetCell(x, y)->flags = w->blocked[size_t(y) * size_t(side) + size_t(x)];
  if (guides)
    GameTools::ComputeGuideNodes(map);
  RDBufferStream plain(0, nullptr);
  map.WriteSections(plain);
  w->terrain = std::make_unique<TerrainCL>(nullptr);
  if (!w->terrain->ReadMemory(plain.GetWriteBuffer().get(), plain.GetUsed(), "bench.map")) {
    std::fprintf(stderr, "the bench map was refused\n");
    std::exit(1);
  }
  // Connected regions, so that every pair has a path.
  w->component.assign(w->blocked.size(), -1);
  std::vector<int32_t> queue;
  int32_t label = 0;
  for (size_t start = 0; start < w->blocked.size(); ++start) {
    if (w->blocked[start] || w->component[start] >= 0)
      continue;
    queue.assign(1, int32_t(start));
    w->component[start] = label;
    for (size_t head = 0; head < queue.size(); ++head) {
      const int x = queue[head] % side, y = queue[head] / side;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= side || ny >= side)
            continue;
          const size_t i = size_t(ny) * size_t(side) + size_t(nx);
          if (!w->blocked[i] && w->component[i] < 0) {
            w->component[i] = label;
            queue.push_back(int32_t(i));
          }
        }
    }
    ++label;
  }
  return w;
}

void MakePairs(World& w, int count, int minDistance, int maxDistance, uint32_t seed) {
  const int side = w.side;
  while (int(w.pairs.size()) < count) {
    const int fx = int(NextRandom(seed) % uint32_t(side)), fy = int(NextRandom(seed) % uint32_t(side));
    const int tx = int(NextRandom(seed) % uint32_t(side)), ty = int(NextRandom(seed) % uint32_t(side));
    const int d = std::max(std::abs(tx - fx), std::abs(ty - fy));
    const size_t a = size_t(fy) * size_t(side) + size_t(fx), b = size_t(ty) * size_t(side) + size_t(tx);
    if (d < minDistance || d > maxDistance || w.blocked[a] || w.blocked[b] || w.component[a] != w.component[b])
      continue;
    w.pairs.push_back({fx, fy, tx, ty});
  }
}

World& ClickWorld() {
  static std::unique_ptr<World> w = [] {
    auto world = MakeWorld(512, 30, false, 17);
    MakePairs(*world, 1000, 10, 40, 99);
    return world;
  }();
  return *w;
}

World& LongWorld() {
  static std::unique_ptr<World> w = [] {
    auto world = MakeWorld(1024, 30, true, 23);
    MakePairs(*world, 200, 150, 1023, 77);
    return world;
  }();
  return *w;
}

// A* as a textbook writes it: g costs and closed flags in flat arrays made
// ready for every query, a binary heap with lazy deletion, octile heuristic.
// `tuned` stamps the arrays with the query number instead of clearing them
// (a speed-up beyond the textbook, measured for information).
class TextbookAStar {
public:
  TextbookAStar(const World& w, bool tuned)
      : w_(w), n_(size_t(w.side) * size_t(w.side)), g_(n_), stamp_(n_, 0), closed_(n_, 0), parent_(n_), tuned_(tuned) {}

  // Cells of the path, or 0 when there is none.
  size_t Search(int fx, int fy, int tx, int ty) {
    if (tuned_) {
      ++query_;
    } else {
      query_ = 1;
      std::fill(stamp_.begin(), stamp_.end(), 0u);
      std::fill(closed_.begin(), closed_.end(), 0u);
    }
    const int side = w_.side;
    const auto h = [&](int x, int y) {
      const int dx = std::abs(tx - x), dy = std::abs(ty - y);
      return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
    };
    using Entry = std::pair<int32_t, int32_t>; // f, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open(std::greater<Entry>(), std::move(heap_));
    const int32_t start = fy * side + fx, goal = ty * side + tx;
    g_[size_t(start)] = 0;
    stamp_[size_t(start)] = query_;
    parent_[size_t(start)] = -1;
    open.push({h(fx, fy), start});
    size_t length = 0;
    static constexpr int kDx[8] = {1, 0, -1, 0, 1, -1, -1, 1}, kDy[8] = {0, -1, 0, 1, 1, 1, -1, -1};
    static constexpr int kCost[8] = {10, 10, 10, 10, 14, 14, 14, 14};
    while (!open.empty()) {
      const int32_t cell = open.top().second;
      open.pop();
      if (closed_[size_t(cell)] == query_)
        continue;
      closed_[size_t(cell)] = query_;
      if (cell == goal) {
        for (int32_t c = goal; c >= 0; c = parent_[size_t(c)])
          ++length;
        break;
      }
      const int x = cell % side, y = cell / side;
      for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= side || ny >= side)
          continue;
        const int32_t next = ny * side + nx;
        if (w_.blocked[size_t(next)] || closed_[size_t(next)] == query_)
          continue;
        const int32_t g = g_[size_t(cell)] + kCost[k];
        if (stamp_[size_t(next)] == query_ && g >= g_[size_t(next)])
          continue;
        stamp_[size_t(next)] = query_;
        g_[size_t(next)] = g;
        parent_[size_t(next)] = cell;
        open.push({g + h(nx, ny), next});
      }
    }
    heap_.clear(); // (the queue's storage is not kept: a textbook does not)
    return length;
  }

private:
  const World& w_;
  size_t n_;
  std::vector<int32_t> g_;
  std::vector<uint32_t> stamp_, closed_;
  std::vector<int32_t> parent_;
  std::vector<std::pair<int32_t, int32_t>> heap_;
  uint32_t query_ = 0;
  bool tuned_;
};

// Breadth-first search over the grid from the start until the goal is
// reached: the cells of the path.
class GridBfs {
public:
  explicit GridBfs(const World& w) : w_(w), seen_(size_t(w.side) * size_t(w.side), 0), parent_(seen_.size()) {
    queue_.reserve(seen_.size());
  }
  size_t Search(int fx, int fy, int tx, int ty) {
    ++query_;
    const int side = w_.side;
    const int32_t start = fy * side + fx, goal = ty * side + tx;
    queue_.clear();
    queue_.push_back(start);
    seen_[size_t(start)] = query_;
    parent_[size_t(start)] = -1;
    for (size_t head = 0; head < queue_.size(); ++head) {
      const int32_t cell = queue_[head];
      if (cell == goal) {
        size_t length = 0;
        for (int32_t c = goal; c >= 0; c = parent_[size_t(c)])
          ++length;
        return length;
      }
      const int x = cell % side, y = cell / side;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= side || ny >= side)
            continue;
          const int32_t next = ny * side + nx;
          if (w_.blocked[size_t(next)] || seen_[size_t(next)] == query_)
            continue;
          seen_[size_t(next)] = query_;
          parent_[size_t(next)] = cell;
          queue_.push_back(next);
        }
    }
    return 0;
  }

private:
  const World& w_;
  std::vector<uint32_t> seen_;
  std::vector<int32_t> parent_;
  std::vector<int32_t> queue_;
  uint32_t query_ = 0;
};

struct Lengths {
  double project = 0, baseline = 0;
  int answered = 0;
} g_click, g_long;

size_t PairCount(const World& w) { return BenchSmokeRun() ? 3 : w.pairs.size(); }

void ClickTextbook(benchmark::State& state, bool tuned) {
  World& w = ClickWorld();
  TextbookAStar search(w, tuned);
  for (auto _ : state) {
    size_t total = 0;
    for (size_t i = 0; i < PairCount(w); ++i)
      total += search.Search(w.pairs[i][0], w.pairs[i][1], w.pairs[i][2], w.pairs[i][3]);
    benchmark::DoNotOptimize(total);
    g_click.baseline = double(total) / double(PairCount(w));
  }
}

void BM_ClickTextbook(benchmark::State& state) { ClickTextbook(state, false); }
void BM_ClickTunedTextbook(benchmark::State& state) { ClickTextbook(state, true); }

void BM_ClickSearchMapPath(benchmark::State& state) {
  World& w = ClickWorld();
  SearchMapPath* search = SearchMapPath::Instance();
  Track track;
  for (auto _ : state) {
    search->SetBudget(3000);
    size_t total = 0;
    for (size_t i = 0; i < PairCount(w); ++i) {
      search->GetTrack(w.pairs[i][0], w.pairs[i][1], w.pairs[i][2], w.pairs[i][3], &track, w.terrain.get());
      total += track.size();
    }
    benchmark::DoNotOptimize(total);
    g_click.project = double(total) / double(PairCount(w));
  }
}

void BM_LongBfs(benchmark::State& state) {
  World& w = LongWorld();
  GridBfs search(w);
  for (auto _ : state) {
    size_t total = 0;
    for (size_t i = 0; i < PairCount(w); ++i)
      total += search.Search(w.pairs[i][0], w.pairs[i][1], w.pairs[i][2], w.pairs[i][3]);
    benchmark::DoNotOptimize(total);
    g_long.baseline = double(total) / double(PairCount(w));
  }
}

void BM_LongGetAStarTrack(benchmark::State& state) {
  World& w = LongWorld();
  Track track;
  for (auto _ : state) {
    size_t total = 0;
    int answered = 0;
    for (size_t i = 0; i < PairCount(w); ++i) {
      track.clear();
      answered += w.terrain->GetAStarTrack(w.pairs[i][0], w.pairs[i][1], w.pairs[i][2], w.pairs[i][3], track, 1);
      total += track.size();
    }
    benchmark::DoNotOptimize(total);
    g_long.project = double(total) / double(PairCount(w));
    g_long.answered = answered;
  }
}

BENCHMARK(BM_ClickTextbook)
    ->Repetitions(BenchRepetitions(5))
    ->MinTime(BenchMinTime(0.5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickTunedTextbook)
    ->Repetitions(BenchRepetitions(5))
    ->MinTime(BenchMinTime(0.5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSearchMapPath)
    ->Repetitions(BenchRepetitions(5))
    ->MinTime(BenchMinTime(0.5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongBfs)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongGetAStarTrack)
    ->Repetitions(BenchRepetitions(5))
    ->MinTime(BenchMinTime(0.5))
    ->Unit(benchmark::kMillisecond);

// The medians, and each function's own median time (ms per pass over the pairs).
class AStarReporter : public MedianReporter {
public:
  double Ms(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }
};

} // namespace

int main(int argc, char** argv) {
  AStarReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const auto qps = [&reporter](const char* name, const World& w) {
    const double ms = reporter.Ms(name);
    return ms > 0 ? double(PairCount(w)) * 1000.0 / ms : 0.0;
  };
  std::printf(
      "click-to-walk: SearchMapPath %.0f queries/s, mean track %.1f cells; textbook A* %.0f queries/s, "
      "mean track %.1f cells\n",
      qps("BM_ClickSearchMapPath", ClickWorld()), g_click.project, qps("BM_ClickTextbook", ClickWorld()),
      g_click.baseline);
  std::printf(
      "long walks: GetAStarTrack with guide %.0f queries/s, mean track %.1f cells, %d of %zu answered 1; "
      "breadth-first %.0f queries/s, mean path %.1f cells\n",
      qps("BM_LongGetAStarTrack", LongWorld()), g_long.project, g_long.answered, PairCount(LongWorld()),
      qps("BM_LongBfs", LongWorld()), g_long.baseline);
  std::printf("click ratio: %.2f (goal >= 1.0)\n", reporter.Ratio("BM_ClickTextbook", "BM_ClickSearchMapPath"));
  std::printf("click ratio against the tuned textbook (arrays stamped, not cleared): %.2f (information)\n",
              reporter.Ratio("BM_ClickTunedTextbook", "BM_ClickSearchMapPath"));
  std::printf("long walk ratio: %.2f (goal >= 1.0)\n", reporter.Ratio("BM_LongBfs", "BM_LongGetAStarTrack"));
  return 0;
}
