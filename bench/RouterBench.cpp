// ProtocolRouter::Dispatch of a mix of chat-centre and game-server payloads
// (the records of ProtocolBenchMix.h but LoginReq): the router copies each
// payload and offers it to its nine objects, so a game-server payload is
// decoded three times and a centre payload twice. The baseline makes the
// same copy into a preallocated buffer and runs the hand-written decoder
// (ProtocolHandCodecs.h) the same number of times on it. The router's
// objects count the records they are handed, as the baseline counts its
// decodes. Prints "ratio:" = baseline time / router time (1.0: as fast); the
// two run interleaved, ten times each, and the least disturbed run counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BestTimeReporter.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "ProtocolBenchMix.h"

namespace {

using namespace HandCodecs;

int handled = 0;

class CountingCS : public CClientCS {
  void OnRecv_ChannelChatNtf(const ChannelChatNtf*) override { ++handled; }
  void OnRecv_TeamInfoNtf(const TeamInfoNtf*) override { ++handled; }
  void OnRecv_FriendListNtf(const FriendListNtf*) override { ++handled; }
  void OnRecv_MailContentAck(const MailContentAck*) override { ++handled; }
};

class CountingGS : public CClientGS {
  void OnRecv_MoveReq(const MoveReq*) override { ++handled; }
  void OnRecv_MoveNtf(const MoveNtf*) override { ++handled; }
  void OnRecv_PlayerAppearNtf(const PlayerAppearNtf*) override { ++handled; }
  void OnRecv_RoleAttrNtf(const RoleAttrNtf*) override { ++handled; }
  void OnRecv_ItemAddAck(const ItemAddAck*) override { ++handled; }
  void OnRecv_SkillAddAck(const SkillAddAck*) override { ++handled; }
  void OnRecv_SpellNtf(const SpellNtf*) override { ++handled; }
};

ProtocolRouter& TheRouter() {
  static const auto router = std::make_unique<ProtocolRouter>(ProtocolRouter::Handlers{
      std::make_unique<CClientDB>(), std::make_unique<CountingGS>(), std::make_unique<CountingCS>(),
      std::make_unique<CGlobal>(), std::make_unique<CClientDB>(), std::make_unique<CountingGS>(),
      std::make_unique<CountingCS>(), std::make_unique<CountingGS>(), std::make_unique<CGlobal>()});
  return *router;
}

// The centre's four payloads and the game mix's seven game-server ones,
// interleaved.
const std::vector<std::vector<uint8_t>>& Payloads() {
  static const auto payloads = [] {
    static const GameMix game;
    static const ChatMix chat;
    const auto gamePayloads = EncodeMix(
        game, [](int i) -> const ProtocolModule& { return i == 0 ? CClientDB::Module() : CClientGS::Module(); });
    const auto chatPayloads = EncodeMix(chat, [](int) -> const ProtocolModule& { return CClientCS::Module(); });
    std::vector<std::vector<uint8_t>> mixed;
    for (size_t i = 1; i < gamePayloads.size(); ++i) {
      mixed.push_back(gamePayloads[i]);
      if (i - 1 < chatPayloads.size())
        mixed.push_back(chatPayloads[i - 1]);
    }
    return mixed;
  }();
  return payloads;
}

int ObjectsOf(const std::vector<uint8_t>& payload) { return payload[0] == CClientGS::kModuleId ? 3 : 2; }

struct Baseline {
  std::unique_ptr<uint8_t[]> copy{new uint8_t[kRoom]};
  std::unique_ptr<std::byte[]> area{new std::byte[kDecodeAreaSize]};

  void Dispatch(const std::vector<uint8_t>& p) {
    std::memcpy(copy.get(), p.data(), p.size());
    for (int n = ObjectsOf(p); n > 0; --n)
      handled += HandDecode(copy.get(), int(p.size()), area.get());
  }
};

void BM_HandDecodeCopied(benchmark::State& state) {
  Baseline baseline;
  const auto& payloads = Payloads();
  for (auto _ : state) {
    for (const auto& p : payloads)
      baseline.Dispatch(p);
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * payloads.size()));
}
BENCHMARK(BM_HandDecodeCopied)->Repetitions(10);

void BM_RouterDispatch(benchmark::State& state) {
  ProtocolRouter& router = TheRouter();
  const auto& payloads = Payloads();
  for (auto _ : state) {
    for (const auto& p : payloads)
      router.Dispatch(p.data(), int(p.size()));
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * payloads.size()));
}
BENCHMARK(BM_RouterDispatch)->Repetitions(10);

// Both sides handle every payload as often as the router's objects of its
// module number.
void CheckBothHandleAll() {
  int expected = 0;
  for (const auto& p : Payloads())
    expected += ObjectsOf(p);
  Baseline baseline;
  handled = 0;
  for (const auto& p : Payloads())
    baseline.Dispatch(p);
  const int byBaseline = handled;
  handled = 0;
  for (const auto& p : Payloads())
    TheRouter().Dispatch(p.data(), int(p.size()));
  if (byBaseline != expected || handled != expected) {
    std::fprintf(stderr, "handled %d and %d of %d\n", byBaseline, handled, expected);
    std::exit(1);
  }
}

} // namespace

int main(int argc, char** argv) {
  CheckBothHandleAll();
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("ratio: %.3f\n", reporter.Ratio("BM_HandDecodeCopied", "BM_RouterDispatch"));
  return 0;
}
