// Encoding and decoding fixed mixes of protocol messages (ProtocolBenchMix.h:
// a game mix of modules 1 and 3 and a chat-centre mix of module 2): the
// modules' Encode and Dispatch, made from the schema tables, against
// hand-written memcpy code of the same bytes (ProtocolHandCodecs.h: one
// function per record, the same bound checks), both on preallocated
// buffers. Prints "encode ratio" and "decode ratio" of each mix =
// hand-written time / project time (1.0: as fast), then "ratio:" for the
// lowest. The benchmarks run interleaved, ten times each, and the least
// disturbed run of each counts, so that other work on the machine weighs on
// both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BestTimeReporter.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "ProtocolBenchMix.h"

namespace {

using namespace HandCodecs;

// Built on the first call and then shared, so the encoders on both sides read the very same
// records.
const GameMix& TheGameMix() {
  static const GameMix mix;
  return mix;
}
const ChatMix& TheChatMix() {
  static const ChatMix mix;
  return mix;
}

// The lambda names its return type so that both branches yield a reference to a module. Index 0,
// the login request, belongs to CClientDB.
const std::vector<std::vector<uint8_t>>& GamePayloads() {
  static const auto payloads = EncodeMix(
      TheGameMix(), [](int i) -> const ProtocolModule& { return i == 0 ? CClientDB::Module() : CClientGS::Module(); });
  return payloads;
}
const std::vector<std::vector<uint8_t>>& ChatPayloads() {
  static const auto payloads =
      EncodeMix(TheChatMix(), [](int) -> const ProtocolModule& { return CClientCS::Module(); });
  return payloads;
}

// One area per decoder, so that CheckDecoders can hold both results of a message at once. Each
// decode reuses the area, so a record must be read before the next payload is decoded.
struct DecodeAreas {
  std::unique_ptr<std::byte[]> project{new std::byte[kDecodeAreaSize]};
  std::unique_ptr<std::byte[]> hand{new std::byte[kDecodeAreaSize]};
};

// Both decoders give the same record, as the text form shows it.
void CheckDecoders() {
  DecodeAreas areas;
  CClientDB login;
  CClientCS centre;
  CClientGS game;
  for (const auto* payloads : {&GamePayloads(), &ChatPayloads()}) {
    for (const auto& p : *payloads) {
      // The modules are tried in turn until one accepts the payload, so this loop needs no table
      // of which message belongs where. The timed loops call the right module directly and do not
      // pay for refused attempts.
      const bool project = login.Dispatch(p.data(), int(p.size()), areas.project.get()) ||
                           centre.Dispatch(p.data(), int(p.size()), areas.project.get()) ||
                           game.Dispatch(p.data(), int(p.size()), areas.project.get());
      const bool hand = HandDecode(p.data(), int(p.size()), areas.hand.get());
      // The first byte of a payload identifies its module, here to find the one that can format
      // the record.
      const ProtocolModule& module = *FindProtocolModule(p[0]);
      // The text is formed after both decoders have reported success. The raw areas are not
      // compared, because they start unset and are reused, so bytes that neither decoder writes
      // may differ.
      if (!project || !hand || FormatMessage(module, areas.project.get()) != FormatMessage(module, areas.hand.get())) {
        std::fprintf(stderr, "the two decoders disagree\n");
        std::exit(1);
      }
    }
  }
}

template <class Mix>
void EncodeHandWritten(benchmark::State& state, const Mix& mix) {
  // Allocated outside the timed loop, so that the loop measures encoding alone. Each message
  // overwrites the one before it.
  std::vector<uint8_t> out(kRoom);
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < Mix::kSize; ++i)
      total += mix.HandEncode(i, out.data());
    // The summed lengths count as a used result, and the clobber makes the compiler assume that
    // memory is read here; otherwise it could drop the encoding work as dead.
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Mix::kSize);
}

// HandDecode takes a payload of either mix, so this one loop serves both decode baselines.
void DecodeHandWritten(benchmark::State& state, const std::vector<std::vector<uint8_t>>& payloads) {
  DecodeAreas areas;
  for (auto _ : state) {
    int handled = 0;
    for (const auto& p : payloads)
      handled += HandDecode(p.data(), int(p.size()), areas.hand.get());
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * payloads.size()));
}

void BM_EncodeHandWritten(benchmark::State& state) { EncodeHandWritten(state, TheGameMix()); }
// The function names are the keys main passes to Ratio, so renaming a benchmark means changing the
// string there too.
BENCHMARK(BM_EncodeHandWritten)->Repetitions(10);

void BM_EncodeSchema(benchmark::State& state) {
  const GameMix& mix = TheGameMix();
  CClientDB login;
  CClientGS game;
  std::vector<uint8_t> out(kRoom);
  for (auto _ : state) {
    // Record 0 goes through the login module, which is why the loop below starts at 1.
    int total = login.Encode(mix.Record(0), out.data(), kRoom);
    for (int i = 1; i < GameMix::kSize; ++i)
      total += game.Encode(mix.Record(i), out.data(), kRoom);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * GameMix::kSize);
}
BENCHMARK(BM_EncodeSchema)->Repetitions(10);

void BM_DecodeHandWritten(benchmark::State& state) { DecodeHandWritten(state, GamePayloads()); }
BENCHMARK(BM_DecodeHandWritten)->Repetitions(10);

void BM_DecodeSchema(benchmark::State& state) {
  DecodeAreas areas;
  const auto& payloads = GamePayloads();
  CClientDB login;
  CClientGS game;
  for (auto _ : state) {
    // Payload 0 is the login request and the rest belong to the game module, the same split as in
    // GamePayloads.
    int handled = login.Dispatch(payloads[0].data(), int(payloads[0].size()), areas.project.get());
    for (size_t i = 1; i < payloads.size(); ++i)
      handled += game.Dispatch(payloads[i].data(), int(payloads[i].size()), areas.project.get());
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  // kSize equals payloads.size() here, because EncodeMix yields one payload per record.
  state.SetItemsProcessed(int64_t(state.iterations()) * GameMix::kSize);
}
BENCHMARK(BM_DecodeSchema)->Repetitions(10);

void BM_ChatEncodeHandWritten(benchmark::State& state) { EncodeHandWritten(state, TheChatMix()); }
BENCHMARK(BM_ChatEncodeHandWritten)->Repetitions(10);

// A single module encodes the whole mix, so the loop can start at 0, unlike BM_EncodeSchema.
void BM_ChatEncodeSchema(benchmark::State& state) {
  const ChatMix& mix = TheChatMix();
  CClientCS centre;
  std::vector<uint8_t> out(kRoom);
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < ChatMix::kSize; ++i)
      total += centre.Encode(mix.Record(i), out.data(), kRoom);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * ChatMix::kSize);
}
BENCHMARK(BM_ChatEncodeSchema)->Repetitions(10);

void BM_ChatDecodeHandWritten(benchmark::State& state) { DecodeHandWritten(state, ChatPayloads()); }
BENCHMARK(BM_ChatDecodeHandWritten)->Repetitions(10);

void BM_ChatDecodeSchema(benchmark::State& state) {
  DecodeAreas areas;
  const auto& payloads = ChatPayloads();
  CClientCS centre;
  for (auto _ : state) {
    int handled = 0;
    for (const auto& p : payloads)
      handled += centre.Dispatch(p.data(), int(p.size()), areas.project.get());
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * ChatMix::kSize);
}
BENCHMARK(BM_ChatDecodeSchema)->Repetitions(10);

} // namespace

int main(int argc, char** argv) {
  // Building the payloads and checking the decoders before any run keeps that work out of the
  // timings, and a disagreement ends the program before a ratio is printed.
  GamePayloads();
  ChatPayloads();
  CheckDecoders();
  std::vector<char*> args(argv, argv + argc);
  // A writable array, because Initialize takes char** and a string literal is const.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Placed right after the program name and ahead of the caller's own flags, so that a later
  // setting of the same flag on the command line wins.
  args.insert(args.begin() + 1, interleave);
  // Initialize removes the flags it recognises and lowers the count, so it works on this copy and
  // leaves argv as it was.
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The baseline comes first: the ratio is hand-written time over schema time, so 2 ns against 4
  // ns gives 0.5, and a higher value is better for the modules.
  const double encode = reporter.Ratio("BM_EncodeHandWritten", "BM_EncodeSchema");
  const double decode = reporter.Ratio("BM_DecodeHandWritten", "BM_DecodeSchema");
  const double chatEncode = reporter.Ratio("BM_ChatEncodeHandWritten", "BM_ChatEncodeSchema");
  const double chatDecode = reporter.Ratio("BM_ChatDecodeHandWritten", "BM_ChatDecodeSchema");
  std::printf("encode ratio: %.3f\n", encode);
  std::printf("decode ratio: %.3f\n", decode);
  std::printf("chat encode ratio: %.3f\n", chatEncode);
  std::printf("chat decode ratio: %.3f\n", chatDecode);
  // The worst of the four decides, so a gain in one mix cannot hide a loss in another: 0.95, 1.10,
  // 0.90 and 1.02 print as 0.900.
  std::printf("ratio: %.3f\n", std::min({encode, decode, chatEncode, chatDecode}));
  return 0;
}
