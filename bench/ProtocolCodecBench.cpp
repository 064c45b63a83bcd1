// Encoding and decoding a fixed mix of protocol messages (LoginReq, MoveReq,
// MoveNtf, PlayerAppearNtf with 5 buffs and 64 bytes of custom variables,
// RoleAttrNtf with 30 attributes, ItemAddAck with 40 bytes of extension
// text, SkillAddAck with 20 skills, SpellNtf with 8 targets): the modules'
// Encode and Dispatch, made from the schema tables, against hand-written
// memcpy code of the same bytes (one function per record, the same bound
// checks), both on preallocated buffers. Prints "encode ratio" and "decode
// ratio" = hand-written time / project time (1.0: as fast), then "ratio:"
// for the lower one. The four run interleaved, ten times each, and the least
// disturbed run of each counts, so that other work on the machine weighs on
// both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BestTimeReporter.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"

namespace {

using GS = CClientGS;
using DB = CClientDB;

constexpr int kRoom = 1 << 16;

// The hand-written side: a cursor with its position in a local.
struct Writer {
  uint8_t* p;
  int cap;
  int pos = 0;
  template <class T>
  bool Put(const T& v) {
    if (cap - pos < int(sizeof v))
      return false;
    std::memcpy(p + pos, &v, sizeof v);
    pos += int(sizeof v);
    return true;
  }
  bool Raw(const void* v, int n) {
    if (n < 0 || cap - pos < n)
      return false;
    std::memcpy(p + pos, v, size_t(n));
    pos += n;
    return true;
  }
  bool Str(const char* s, int n) {
    const uint16_t len = uint16_t(strnlen(s, size_t(n - 1)));
    if (cap - pos < 2 + len)
      return false;
    std::memcpy(p + pos, &len, 2);
    std::memcpy(p + pos + 2, s, len);
    pos += 2 + len;
    return true;
  }
};

struct Reader {
  const uint8_t* p;
  int cap;
  int pos = 0;
  template <class T>
  bool Get(T& v) {
    if (cap - pos < int(sizeof v))
      return false;
    std::memcpy(&v, p + pos, sizeof v);
    pos += int(sizeof v);
    return true;
  }
  bool Raw(void* v, int n) {
    if (n < 0 || cap - pos < n)
      return false;
    std::memcpy(v, p + pos, size_t(n));
    pos += n;
    return true;
  }
  bool Str(char* s, int n) {
    uint16_t len;
    if (!Get(len) || cap - pos < len || len + 1 > n)
      return false;
    std::memcpy(s, p + pos, len);
    s[len] = 0;
    pos += len;
    return true;
  }
};

int Clamp(uint64_t count, int room) { return int(std::min<uint64_t>(count, uint64_t(room))); }
int Clamp32(uint32_t count, int room) { return int32_t(count) < 0 ? -1 : Clamp(count, room); }

// Encoders.
int Put(const DB::LoginReq& r, Writer w) {
  const int digest = Clamp32(r.digestLength, 128);
  if (!w.Put(r.header) || !w.Str(r.accountName, 256) || !w.Put(r.reserved) || !w.Put(r.digestLength) || digest < 0 ||
      !w.Raw(r.digest, digest) || !w.Str(r.macAddress, 128))
    return -1;
  return w.pos;
}
int Put(const GS::MoveReq& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.stepFlag) || !w.Put(r.cellX) || !w.Put(r.cellY) || !w.Put(r.tick))
    return -1;
  return w.pos;
}
int Put(const GS::MoveNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Put(r.moveKind) || !w.Put(r.cellX) || !w.Put(r.cellY))
    return -1;
  return w.pos;
}
int Put(const GS::PlayerAppearNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Str(r.name, 32) || !w.Put(r.gender) || !w.Put(r.f4) || !w.Put(r.f5) ||
      !w.Put(r.f6) || !w.Put(r.f7) || !w.Put(r.cellX) || !w.Put(r.cellY) || !w.Put(r.direction) || !w.Put(r.headLook) ||
      !w.Put(r.f12) || !w.Put(r.bodyLook) || !w.Put(r.weaponLook) || !w.Put(r.wingLook) || !w.Put(r.mountLook) ||
      !w.Put(r.f17) || !w.Put(r.f18) || !w.Put(r.f19) || !w.Put(r.f20) || !w.Put(r.f21) || !w.Put(r.f22) ||
      !w.Put(r.f23) || !w.Put(r.f24) || !w.Put(r.runSpeed) || !w.Put(r.f26) || !w.Put(r.f27) || !w.Put(r.f28) ||
      !w.Put(r.stallState) || !w.Str(r.stallName, 32) || !w.Put(r.buffCount))
    return -1;
  for (int i = 0, n = Clamp(r.buffCount, 50); i < n; ++i) {
    const BuffEntry& b = r.buffs[i];
    if (!w.Put(b.buffId) || !w.Put(b.f2) || !w.Put(b.f3) || !w.Put(b.f4))
      return -1;
  }
  if (!w.Str(r.familyName, 32) || !w.Str(r.castleText, 256) || !w.Str(r.familyTitle, 32) || !w.Str(r.f36, 64) ||
      !w.Put(r.customVariables.byteCount) || !w.Raw(r.customVariables.bytes, r.customVariables.byteCount))
    return -1;
  return w.pos;
}
int Put(const GS::RoleAttrNtf& r, Writer w) {
  const int n = Clamp(r.attributeCount, 100);
  if (!w.Put(r.header) || !w.Put(r.roleId) || !w.Put(r.attributeCount) || !w.Raw(r.attributeIds, n * 2) ||
      !w.Raw(r.attributeValues, n * 4))
    return -1;
  return w.pos;
}
int Put(const GS::ItemAddAck& r, Writer w) {
  const ItemEntity& i = r.item;
  if (!w.Put(r.header) || !w.Put(i.ItemGUID) || !w.Put(i.TemplateID) || !w.Str(i.ItemName, 32) || !w.Put(i.OwnerID) ||
      !w.Put(i.Pos) || !w.Put(i.Count) || !w.Put(i.Dur) || !w.Put(i.MaxDur) || !w.Put(i.ExtraWord) || !w.Put(i.Bind) ||
      !w.Put(i.LifeTime) || !w.Put(i.ExtTextLen) || !w.Raw(i.ExtText, Clamp(i.ExtTextLen, 128)) ||
      !w.Put(i.CustomData.byteCount) || !w.Raw(i.CustomData.bytes, i.CustomData.byteCount))
    return -1;
  return w.pos;
}
int Put(const GS::SkillAddAck& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.skillCount))
    return -1;
  for (int k = 0, n = Clamp(r.skillCount, 100); k < n; ++k) {
    const SkillEntry& s = r.skills[k];
    if (!w.Put(s.skillId) || !w.Put(s.f2) || !w.Put(s.f3) || !w.Put(s.f4))
      return -1;
  }
  return w.pos;
}
int Put(const GS::SpellNtf& r, Writer w) {
  if (!w.Put(r.header) || !w.Put(r.casterId) || !w.Put(r.skillId) || !w.Put(r.cellX) || !w.Put(r.cellY) ||
      !w.Put(r.targetCount) || !w.Raw(r.targetIds, Clamp(r.targetCount, 50) * 8))
    return -1;
  return w.pos;
}

// Decoders.
int Get(DB::LoginReq& r, Reader d) {
  if (!d.Get(r.header) || !d.Str(r.accountName, 256) || !d.Get(r.reserved) || !d.Get(r.digestLength))
    return -1;
  const int digest = Clamp32(r.digestLength, 128);
  if (digest < 0 || !d.Raw(r.digest, digest) || !d.Str(r.macAddress, 128))
    return -1;
  return d.pos;
}
int Get(GS::MoveReq& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.stepFlag) || !d.Get(r.cellX) || !d.Get(r.cellY) || !d.Get(r.tick))
    return -1;
  return d.pos;
}
int Get(GS::MoveNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Get(r.moveKind) || !d.Get(r.cellX) || !d.Get(r.cellY))
    return -1;
  return d.pos;
}
int Get(GS::PlayerAppearNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Str(r.name, 32) || !d.Get(r.gender) || !d.Get(r.f4) || !d.Get(r.f5) ||
      !d.Get(r.f6) || !d.Get(r.f7) || !d.Get(r.cellX) || !d.Get(r.cellY) || !d.Get(r.direction) || !d.Get(r.headLook) ||
      !d.Get(r.f12) || !d.Get(r.bodyLook) || !d.Get(r.weaponLook) || !d.Get(r.wingLook) || !d.Get(r.mountLook) ||
      !d.Get(r.f17) || !d.Get(r.f18) || !d.Get(r.f19) || !d.Get(r.f20) || !d.Get(r.f21) || !d.Get(r.f22) ||
      !d.Get(r.f23) || !d.Get(r.f24) || !d.Get(r.runSpeed) || !d.Get(r.f26) || !d.Get(r.f27) || !d.Get(r.f28) ||
      !d.Get(r.stallState) || !d.Str(r.stallName, 32) || !d.Get(r.buffCount))
    return -1;
  for (int i = 0, n = Clamp(r.buffCount, 50); i < n; ++i) {
    BuffEntry& b = r.buffs[i];
    if (!d.Get(b.buffId) || !d.Get(b.f2) || !d.Get(b.f3) || !d.Get(b.f4))
      return -1;
  }
  if (!d.Str(r.familyName, 32) || !d.Str(r.castleText, 256) || !d.Str(r.familyTitle, 32) || !d.Str(r.f36, 64) ||
      !d.Get(r.customVariables.byteCount) || !d.Raw(r.customVariables.bytes, r.customVariables.byteCount))
    return -1;
  return d.pos;
}
int Get(GS::RoleAttrNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.roleId) || !d.Get(r.attributeCount))
    return -1;
  const int n = Clamp(r.attributeCount, 100);
  if (!d.Raw(r.attributeIds, n * 2) || !d.Raw(r.attributeValues, n * 4))
    return -1;
  return d.pos;
}
int Get(GS::ItemAddAck& r, Reader d) {
  ItemEntity& i = r.item;
  if (!d.Get(r.header) || !d.Get(i.ItemGUID) || !d.Get(i.TemplateID) || !d.Str(i.ItemName, 32) || !d.Get(i.OwnerID) ||
      !d.Get(i.Pos) || !d.Get(i.Count) || !d.Get(i.Dur) || !d.Get(i.MaxDur) || !d.Get(i.ExtraWord) || !d.Get(i.Bind) ||
      !d.Get(i.LifeTime) || !d.Get(i.ExtTextLen) || !d.Raw(i.ExtText, Clamp(i.ExtTextLen, 128)) ||
      !d.Get(i.CustomData.byteCount) || !d.Raw(i.CustomData.bytes, i.CustomData.byteCount))
    return -1;
  return d.pos;
}
int Get(GS::SkillAddAck& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.skillCount))
    return -1;
  for (int k = 0, n = Clamp(r.skillCount, 100); k < n; ++k) {
    SkillEntry& s = r.skills[k];
    if (!d.Get(s.skillId) || !d.Get(s.f2) || !d.Get(s.f3) || !d.Get(s.f4))
      return -1;
  }
  return d.pos;
}
int Get(GS::SpellNtf& r, Reader d) {
  if (!d.Get(r.header) || !d.Get(r.casterId) || !d.Get(r.skillId) || !d.Get(r.cellX) || !d.Get(r.cellY) ||
      !d.Get(r.targetCount) || !d.Raw(r.targetIds, Clamp(r.targetCount, 50) * 8))
    return -1;
  return d.pos;
}

template <class R>
R* Make() {
  auto* r = static_cast<R*>(std::calloc(1, sizeof(R)));
  *r = R{};
  return r;
}

// The mix, filled once.
struct Mix {
  DB::LoginReq* login = Make<DB::LoginReq>();
  GS::MoveReq* moveReq = Make<GS::MoveReq>();
  GS::MoveNtf* moveNtf = Make<GS::MoveNtf>();
  GS::PlayerAppearNtf* appear = Make<GS::PlayerAppearNtf>();
  GS::RoleAttrNtf* attr = Make<GS::RoleAttrNtf>();
  GS::ItemAddAck* item = Make<GS::ItemAddAck>();
  GS::SkillAddAck* skills = Make<GS::SkillAddAck>();
  GS::SpellNtf* spell = Make<GS::SpellNtf>();

  Mix() {
    std::strcpy(login->accountName, "player0042");
    login->digestLength = 16;
    std::memset(login->digest, 0xA5, 16);
    std::strcpy(login->macAddress, "00-1a-2b-3c-4d-5e");
    *moveReq = {{3, 17}, 1, 120, 340, 987654};
    *moveNtf = {{3, 18}, 0x1122334455667788ull, 2, 121, 341};
    appear->roleId = 77;
    std::strcpy(appear->name, "Hero");
    appear->gender = 1;
    appear->cellX = 100;
    appear->cellY = 200;
    appear->bodyLook = 5;
    appear->runSpeed = 300;
    std::strcpy(appear->stallName, "");
    appear->buffCount = 5;
    for (int i = 0; i < 5; ++i)
      appear->buffs[i] = {uint16_t(100 + i), 1, 2, 3};
    std::strcpy(appear->familyName, "Family");
    std::strcpy(appear->castleText, "castle");
    std::strcpy(appear->familyTitle, "title");
    appear->customVariables.byteCount = 64;
    std::memset(appear->customVariables.bytes, 7, 64);
    attr->roleId = 77;
    attr->attributeCount = 30;
    for (int i = 0; i < 30; ++i) {
      attr->attributeIds[i] = uint16_t(i);
      attr->attributeValues[i] = uint32_t(i * 1000);
    }
    item->item.ItemGUID = 123456789;
    item->item.TemplateID = 501;
    std::strcpy(item->item.ItemName, "Sword");
    item->item.OwnerID = 77;
    item->item.Pos = 22;
    item->item.Count = 1;
    item->item.ExtTextLen = 40;
    std::memset(item->item.ExtText, 'e', 40);
    skills->skillCount = 20;
    for (int i = 0; i < 20; ++i)
      skills->skills[i] = {uint16_t(i), 1, 2, 3};
    spell->casterId = 77;
    spell->skillId = 9;
    spell->targetCount = 8;
    for (int i = 0; i < 8; ++i)
      spell->targetIds[i] = uint64_t(1000 + i);
  }
  const void* Record(int i) const {
    const void* records[] = {login, moveReq, moveNtf, appear, attr, item, skills, spell};
    return records[i];
  }
};
constexpr int kMixSize = 8;

const Mix& TheMix() {
  static const Mix mix;
  return mix;
}

int HandEncode(int i, const Mix& m, uint8_t* out) {
  const Writer w{out, kRoom};
  switch (i) {
  case 0: return Put(*m.login, w);
  case 1: return Put(*m.moveReq, w);
  case 2: return Put(*m.moveNtf, w);
  case 3: return Put(*m.appear, w);
  case 4: return Put(*m.attr, w);
  case 5: return Put(*m.item, w);
  case 6: return Put(*m.skills, w);
  default: return Put(*m.spell, w);
  }
}

// The header check the modules' dispatch makes, then the record's decoder.
bool HandDecode(const uint8_t* payload, int length, void* area) {
  uint16_t header[2];
  if (length < 4)
    return false;
  std::memcpy(header, payload, 4);
  const Reader d{payload, length};
  if (header[0] == 1)
    return header[1] == 0 && Get(*static_cast<DB::LoginReq*>(area), d) >= 0;
  if (header[0] != 3)
    return false;
  switch (header[1]) {
  case 17: return Get(*static_cast<GS::MoveReq*>(area), d) >= 0;
  case 18: return Get(*static_cast<GS::MoveNtf*>(area), d) >= 0;
  case 11: return Get(*static_cast<GS::PlayerAppearNtf*>(area), d) >= 0;
  case 27: return Get(*static_cast<GS::RoleAttrNtf*>(area), d) >= 0;
  case 33: return Get(*static_cast<GS::ItemAddAck*>(area), d) >= 0;
  case 64: return Get(*static_cast<GS::SkillAddAck*>(area), d) >= 0;
  case 79: return Get(*static_cast<GS::SpellNtf*>(area), d) >= 0;
  default: return false;
  }
}

struct Payloads {
  std::vector<std::vector<uint8_t>> bytes;
  Payloads() {
    CClientDB login;
    CClientGS game;
    std::vector<uint8_t> out(kRoom), hand(kRoom);
    for (int i = 0; i < kMixSize; ++i) {
      const int n = i == 0 ? login.Encode(TheMix().Record(i), out.data(), kRoom)
                           : game.Encode(TheMix().Record(i), out.data(), kRoom);
      const int h = HandEncode(i, TheMix(), hand.data());
      if (n < 0 || n != h || std::memcmp(out.data(), hand.data(), size_t(n)) != 0) {
        std::fprintf(stderr, "message %d: the two encoders disagree\n", i);
        std::exit(1);
      }
      bytes.emplace_back(out.begin(), out.begin() + n);
    }
  }
};

const Payloads& ThePayloads() {
  static const Payloads payloads;
  return payloads;
}

struct DecodeAreas {
  std::unique_ptr<std::byte[]> project{new std::byte[kDecodeAreaSize]};
  std::unique_ptr<std::byte[]> hand{new std::byte[kDecodeAreaSize]};
};

// Both decoders give the same record, as the text form shows it.
void CheckDecoders() {
  DecodeAreas areas;
  CClientDB login;
  CClientGS game;
  for (const auto& p : ThePayloads().bytes) {
    const bool project = login.Dispatch(p.data(), int(p.size()), areas.project.get()) ||
                         game.Dispatch(p.data(), int(p.size()), areas.project.get());
    const bool hand = HandDecode(p.data(), int(p.size()), areas.hand.get());
    const ProtocolModule& module = p[0] == 1 ? CClientDB::Module() : CClientGS::Module();
    if (!project || !hand || FormatMessage(module, areas.project.get()) != FormatMessage(module, areas.hand.get())) {
      std::fprintf(stderr, "the two decoders disagree\n");
      std::exit(1);
    }
  }
}

void BM_EncodeHandWritten(benchmark::State& state) {
  const Mix& mix = TheMix();
  std::vector<uint8_t> out(kRoom);
  for (auto _ : state) {
    int total = 0;
    for (int i = 0; i < kMixSize; ++i)
      total += HandEncode(i, mix, out.data());
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixSize);
}
BENCHMARK(BM_EncodeHandWritten)->Repetitions(10);

void BM_EncodeSchema(benchmark::State& state) {
  const Mix& mix = TheMix();
  CClientDB login;
  CClientGS game;
  std::vector<uint8_t> out(kRoom);
  for (auto _ : state) {
    int total = login.Encode(mix.Record(0), out.data(), kRoom);
    for (int i = 1; i < kMixSize; ++i)
      total += game.Encode(mix.Record(i), out.data(), kRoom);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixSize);
}
BENCHMARK(BM_EncodeSchema)->Repetitions(10);

void BM_DecodeHandWritten(benchmark::State& state) {
  DecodeAreas areas;
  const auto& payloads = ThePayloads().bytes;
  for (auto _ : state) {
    int handled = 0;
    for (const auto& p : payloads)
      handled += HandDecode(p.data(), int(p.size()), areas.hand.get());
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixSize);
}
BENCHMARK(BM_DecodeHandWritten)->Repetitions(10);

void BM_DecodeSchema(benchmark::State& state) {
  DecodeAreas areas;
  const auto& payloads = ThePayloads().bytes;
  CClientDB login;
  CClientGS game;
  for (auto _ : state) {
    int handled = login.Dispatch(payloads[0].data(), int(payloads[0].size()), areas.project.get());
    for (int i = 1; i < kMixSize; ++i)
      handled += game.Dispatch(payloads[size_t(i)].data(), int(payloads[size_t(i)].size()), areas.project.get());
    benchmark::DoNotOptimize(handled);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixSize);
}
BENCHMARK(BM_DecodeSchema)->Repetitions(10);

} // namespace

int main(int argc, char** argv) {
  ThePayloads();
  CheckDecoders();
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double encode = reporter.Ratio("BM_EncodeHandWritten", "BM_EncodeSchema");
  const double decode = reporter.Ratio("BM_DecodeHandWritten", "BM_DecodeSchema");
  std::printf("encode ratio: %.3f\n", encode);
  std::printf("decode ratio: %.3f\n", decode);
  std::printf("ratio: %.3f\n", std::min(encode, decode));
  return 0;
}
