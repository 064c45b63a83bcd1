#pragma once
// Handler classes for tests, one per module: every slot notes that it ran
// (the slot, the record's address and, with a log, the object's name and the
// record's text form at that moment), then runs the test's hook. A handler
// can be told to take only some ids; the others behave as empty defaults.
#include <functional>
#include <string>
#include <vector>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CGlobal.h"
#include "Game/GameToServer/MessageText.h"

struct SlotCall {
  std::string object;
  int module;
  int id;
  const void* record;
  std::string text;
};

class RecordingSlots {
public:
  explicit RecordingSlots(std::string name = {}, std::vector<SlotCall>* log = nullptr)
      : name(std::move(name)), log(log) {}

  std::string name;
  std::vector<SlotCall>* log;
  std::function<bool(int id)> takes = [](int) { return true; };
  std::function<void(int id, const void* record)> during;
  int slot = -1, calls = 0;
  const void* seenRecord = nullptr;

protected:
  // Called from every slot of every module: kept out of line, so that the
  // slots stay small to compile.
  [[gnu::noinline]] void Seen(const ProtocolModule& module, int id, const void* record) {
    if (!takes(id))
      return;
    slot = id;
    seenRecord = record;
    ++calls;
    if (log != nullptr)
      log->push_back({name, module.id, id, record, FormatMessage(module, record)});
    if (during)
      during(id, record);
  }
};

class RecordingDB : public CClientDB, public RecordingSlots {
public:
  using RecordingSlots::RecordingSlots;
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  void OnRecv_##Name(const Name* m) override { Seen(Module(), Id, m); }
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

class RecordingCS : public CClientCS, public RecordingSlots {
public:
  using RecordingSlots::RecordingSlots;
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  void OnRecv_##Name(const Name* m) override { Seen(Module(), Id, m); }
#define SCHEMA_TABLE "Game/GameToServer/ChatCentreMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

class RecordingGS : public CClientGS, public RecordingSlots {
public:
  using RecordingSlots::RecordingSlots;
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  void OnRecv_##Name(const Name* m) override { Seen(Module(), Id, m); }
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

class RecordingGlobal : public CGlobal, public RecordingSlots {
public:
  using RecordingSlots::RecordingSlots;
#define SCHEMA_MESSAGE(Id, Name, Direction) \
  void OnRecv_##Name(const Name* m) override { Seen(Module(), Id, m); }
#define SCHEMA_TABLE "Game/GameToServer/GlobalMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};
