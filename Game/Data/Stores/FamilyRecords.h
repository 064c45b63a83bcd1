#pragma once
// The records the family store keeps: the family header, the pages of
// applicants and of all families, the war list, the castle list and one
// castle's sides. Entries are the decoded records of the servers' messages
// (SharedRecords.def), kept as received.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Game/GameToServer/SharedRecords.h"

// A family allied with or hostile to the player's: id and name (the name
// FamilyRelation is the family window's relations page).
using FamilyRelationEntry = FamilyRef;
// One family of the list of all families; a slot whose id is 0 is free; a
// non-zero last byte (f6) closes the family to applications.
using FamilyListEntry = FamilySearchEntry;
// One castle of the game server's siege list: name, active flag (f2), two
// values, holding family (f5), challenging families joined by '&'
// (longText), two keys (f7, f8), the data block and a last byte.
using CastleWarInfo = FamilyInfoRecord;

// The family header (chat-centre 49). Family id 0: the player has none.
struct FamilyInfo {
  uint64_t familyId = 0;
  char familyName[32] = {};
  uint32_t memberCount = 0;
  // Seconds since 1970; 0 when not known.
  uint32_t creationTime = 0;
  // The player's title id: 1 the leader.
  uint8_t myTitleId = 0;
};

struct FamilyApplicantPage {
  uint32_t total = 0;
  uint32_t second = 0;
  uint16_t count = 0;
  FamilyApplicant applicants[50] = {};
};

struct FamilyListPage {
  int32_t total = 0;
  int32_t second = 0;
  int32_t count = 0;
  FamilyListEntry entries[100] = {};
};

struct FamilyWarList {
  uint16_t count = 0;
  char names[100][32] = {};
};

struct CastleWarList {
  uint16_t count = 0;
  CastleWarInfo castles[5] = {};
};

// A set of family names (heterogeneous look-up: no copy of the asked name).
using FamilyNameSet = std::set<std::string, std::less<>>;

// One active castle: its record and the four camps the scene colours by.
struct CastleSides {
  CastleWarInfo info = {};
  FamilyNameSet holder;
  FamilyNameSet holderPartners;
  FamilyNameSet challengers;
  FamilyNameSet challengerPartners;
};
