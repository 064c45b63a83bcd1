// The scene's siege colour questions for 200 players on a siege map (five
// castles of 20 challengers each, every family with an alliance partner),
// asked of the family store in the order the scene asks them, against the
// same membership tests on std::sets built once.
// Prints "ratio: X" = plain time / store time (higher is better), the
// microseconds per frame of 200 players and the time of one castle list
// (game-server 148: five records with 64 KiB of data each).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "MedianReporter.h"

namespace {

constexpr int kCastles = 5;
constexpr int kChallengers = 20;
constexpr int kPlayers = 200;

// Cuts text to N - 1 characters so that a zero always ends the field; a name that is too long is
// shortened without a word.
template <size_t N>
void PutBenchText(char (&field)[N], const std::string& text) {
  // The whole field is cleared first because FillStore reuses its pair slots: a shorter name must
  // not keep the tail of the one before it.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string Holder(int c) { return "holder" + std::to_string(c); }
std::string Challenger(int c, int i) { return "chal" + std::to_string(c) + "_" + std::to_string(i); }
std::string Partner(const std::string& family) { return family + "_ally"; }
std::string Key(int c) { return "siege" + std::to_string(c); }

// Made on the heap because the five records carry 64 KiB of data each, too much to put on the
// stack lightly.
std::unique_ptr<CClientGS::FamilyInfoNtf> CastleList() {
  auto r = std::make_unique<CClientGS::FamilyInfoNtf>();
  r->recordCount = kCastles;
  for (int c = 0; c < kCastles; ++c) {
    CastleWarInfo& castle = r->familyRecords[c];
    PutBenchText(castle.familyName, "castle" + std::to_string(c));
    castle.f2 = 1;
    PutBenchText(castle.f5, Holder(c));
    // Challengers share one text field, parted by "&" with none in front: "chal0_0&chal0_1&...".
    std::string joined;
    for (int i = 0; i < kChallengers; ++i)
      joined += (i ? "&" : "") + Challenger(c, i);
    PutBenchText(castle.longText, joined);
    PutBenchText(castle.f7, Key(c));
    PutBenchText(castle.f8, Key(c) + "b");
    castle.customVariables.byteCount = 65535;
    std::memset(castle.customVariables.bytes, 0x5A, sizeof castle.customVariables.bytes);
  }
  return r;
}

// Families of the players: holders, challengers, partners and strangers.
std::vector<std::string> PlayerFamilies() {
  std::vector<std::string> out;
  for (int p = 0; p < kPlayers; ++p) {
    // With five castles c equals p % 5, the value the switch tests, so case 3 always names castle
    // 3. Player 8 gets c = 3, i = 1 and the family "chal3_1", which has no part in the siege of
    // castle 0. i passes through all 20 challengers twice.
    const int c = p % kCastles, i = (p / kCastles) % kChallengers;
    switch (p % 5) {
    case 0: out.push_back(Holder(0)); break;
    case 1: out.push_back(Challenger(0, i)); break;
    case 2: out.push_back(Partner(Challenger(0, i))); break;
    case 3: out.push_back(Challenger(c, i)); break;
    // Half of these players have no family at all: player 4 gets an empty name, player 9
    // "stranger9".
    default: out.push_back(p % 10 == 4 ? std::string() : "stranger" + std::to_string(p)); break;
    }
  }
  return out;
}

const std::vector<std::string>& Families() {
  static const std::vector<std::string> families = PlayerFamilies();
  return families;
}

// Every question is asked on castle 0's map by the family holding it; main gives the local player
// the same family.
const std::string kMap = Key(0);
const std::string kMine = Holder(0);

// The colour questions of one player, as the scene asks them: 0 ours,
// 1 theirs, 2 a third party.
int StoreCamp(const CFamilyDataMgr& store, const std::string& theirs) {
  if (!store.IsSiegeMap(kMap))
    return -1;
  // When our own family has no part in the siege, everyone outside it counts as theirs.
  if (store.IsOutsideSiege(kMap, kMine))
    return theirs == kMine ? 0 : 1;
  if (theirs.empty())
    return 2;
  if (theirs == kMine)
    return 0;
  // Asked before the friendship test, so an opponent who is also an ally still counts as theirs.
  if (store.AreSiegeOpponents(kMap, kMine, theirs))
    return 1;
  if (store.IsFriendlyFamily(theirs))
    return 0;
  // What is left is neither opponent nor friend: "chal0_0_ally" takes part through its partner and
  // gives 1, "stranger9" gives 2.
  return store.IsOutsideSiege(kMap, theirs) ? 2 : 1;
}

struct PlainCastle {
  std::set<std::string> holder, holderPartners, challengers, challengerPartners;
};
// Holds the map keys of all castles but the families of castle 0 alone, since kMap never names
// another.
struct PlainSiege {
  std::set<std::string> maps;
  PlainCastle castle;
  std::set<std::string> minePartners;
};

// Built on the first call, which main makes while comparing the camps, so the timed loops only
// look things up.
const PlainSiege& Plain() {
  static const PlainSiege plain = [] {
    PlainSiege p;
    for (int c = 0; c < kCastles; ++c) {
      p.maps.insert(Key(c));
      p.maps.insert(Key(c) + "b");
    }
    p.castle.holder = {Holder(0)};
    p.castle.holderPartners = {Partner(Holder(0))};
    for (int i = 0; i < kChallengers; ++i) {
      p.castle.challengers.insert(Challenger(0, i));
      p.castle.challengerPartners.insert(Partner(Challenger(0, i)));
    }
    p.minePartners = {Partner(Holder(0))};
    return p;
  }();
  return plain;
}

// An empty family is outside without a lookup; a stranger costs all four.
bool PlainOutside(const PlainCastle& c, const std::string& family) {
  return family.empty() || (!c.holder.count(family) && !c.holderPartners.count(family) &&
                            !c.challengers.count(family) && !c.challengerPartners.count(family));
}

// Keeps StoreCamp's order of tests step by step, so both sides answer alike and do comparable
// work.
int PlainCamp(const PlainSiege& p, const std::string& theirs) {
  if (!p.maps.count(kMap))
    return -1;
  if (PlainOutside(p.castle, kMine))
    return theirs == kMine ? 0 : 1;
  if (theirs.empty())
    return 2;
  if (theirs == kMine)
    return 0;
  // Holder against challenger, either way round. Two challengers are not opponents here; they
  // reach the last line and still give 1.
  if (theirs != kMine && ((p.castle.holder.count(kMine) && p.castle.challengers.count(theirs)) ||
                          (p.castle.challengers.count(kMine) && p.castle.holder.count(theirs))))
    return 1;
  if (p.minePartners.count(theirs))
    return 0;
  return PlainOutside(p.castle, theirs) ? 2 : 1;
}

void BM_PlainSets(benchmark::State& state) {
  const PlainSiege& plain = Plain();
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& family : Families())
      sum += PlainCamp(plain, family);
    // Using the sum keeps the compiler from dropping the questions, whose answers nobody reads.
    benchmark::DoNotOptimize(sum);
  }
}

void BM_StoreQuestions(benchmark::State& state) {
  const CFamilyDataMgr& store = *CFamilyDataMgr::GetInstance();
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& family : Families())
      sum += StoreCamp(store, family);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_CastleList(benchmark::State& state) {
  // Built once, outside the loop, so only the store's handling of the list is timed.
  static const std::unique_ptr<CClientGS::FamilyInfoNtf> record = CastleList();
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  for (auto _ : state) {
    store->OnCastleWarList(*record);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PlainSets)->Repetitions(5);
BENCHMARK(BM_StoreQuestions)->Repetitions(5);
BENCHMARK(BM_CastleList)->Repetitions(5);

// Gives the store one alliance for each of the 105 holders and challengers, then the castle list.
void FillStore() {
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  auto pairs = std::make_unique<CClientGS::GsNtf205>();
  pairs->f3 = 1;
  auto flush = [&] {
    store->OnAlliances(*pairs);
    pairs->pairCount = 0;
  };
  auto add = [&](const std::string& family) {
    PutBenchText(pairs->pairs[pairs->pairCount].name1, family);
    PutBenchText(pairs->pairs[pairs->pairCount].name2, Partner(family));
    // A record is sent as soon as it has 20 pairs, and the count starts again at zero.
    if (++pairs->pairCount == 20)
      flush();
  };
  for (int c = 0; c < kCastles; ++c) {
    add(Holder(c));
    for (int i = 0; i < kChallengers; ++i)
      add(Challenger(c, i));
  }
  // 105 pairs make five full records and five pairs over, "chal4_15" to "chal4_19", which only
  // this call sends.
  flush();
  store->OnCastleWarList(*CastleList());
}

} // namespace

int main(int argc, char** argv) {
  // The local player of the holding family (the allied test asks for it).
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  self->SetFamilyName(kMine);
  GameSence::Instance()->SetPlayerSelf(self.get());
  FillStore();
  // The questions must agree before they are timed.
  for (const std::string& family : Families())
    if (StoreCamp(*CFamilyDataMgr::GetInstance(), family) != PlainCamp(Plain(), family)) {
      std::printf("camps differ for \"%s\"\n", family.c_str());
      return 1;
    }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_PlainSets", "BM_StoreQuestions"); ratio > 0) {
    const double us = reporter.Time("BM_StoreQuestions") / 1000.0;
    std::printf("ratio: %.2f\n", ratio);
    // A step is 17,000 us, so us / 170 is the percentage: 34 us would be 0.2%.
    std::printf("frame of %d players: %.2f us, %.3f%% of a 17 ms step\n", kPlayers, us, us / 170.0);
    std::printf("castle list (5 x 64 KiB): %.2f us\n", reporter.Time("BM_CastleList") / 1000.0);
  }
  // Withdrawn while self still holds the player, so the scene does not keep a pointer past main's
  // locals.
  GameSence::Instance()->SetPlayerSelf(nullptr);
  return reporter.AnyFailed() ? 1 : 0;
}
