#pragma once
// A role's server-given properties: SRoleProp, a plain record whose look
// block follows the role records of the game protocol (the appear message
// fills it field by field), and CRoleProperty, the counted holder every role
// keeps it in together with the role code's own copy of the move interval.
//
// SRoleProp holds what the world reads of a role; the handlers that fill it
// add members as they come. Texts are fixed fields, always terminated. The
// attribute tables are indexed by attribute number (attribute 18 is the move
// interval in ms per cell); numbers outside them are the caller's to refuse.
// Pooled (small-object pool); game thread only.
#include <cstdint>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Thread/RDSmartPointBaseCL.h"

struct SRoleProp : public MemoryNewBase {
  static constexpr int kNameSize = 32;
  static constexpr int kCastleNameSize = 256;
  static constexpr int kExtraTextSize = 64;
  static constexpr int kAttributeCount = 210;
  static constexpr int kExtAttributeCount = 7;
  static constexpr int kMoveIntervalAttribute = 18;

  SRoleProp();
  ~SRoleProp() override = default;

  char name[kNameSize];
  uint16_t bodyLook = 0;   // avatar slot 0
  uint16_t weaponLook = 0; // slot 3
  uint16_t wingLook = 0;   // slot 2
  uint16_t mountLook = 0;  // slot 4
  uint16_t shadowLook = 0; // slot 5
  uint32_t hairLook = 0;   // slot 1
  char familyName[kNameSize];
  char castleName[kCastleNameSize];
  char familyTitle[kNameSize];
  char extraTexts[2][kExtraTextSize];
  int32_t health = 0;
  int32_t maxHealth = 0;
  int32_t moveInterval = 0; // ms per cell; monsters copy it into their track
  // Two further values of the appear message the client keeps.
  uint32_t appearValue21 = 0;
  uint32_t appearValue24 = 0;

  int32_t attributes[kAttributeCount];
  uint64_t roleId = 0;
  int64_t extAttributes[kExtAttributeCount];

  // Copies a received name: at most the field's bytes up to the first NUL,
  // always terminated (a full field keeps its first 31 bytes).
  void SetName(const char* text, int fieldSize);
};

class CRoleProperty : public RDSmartPointBaseCL, public MemoryNewBase {
public:
  static constexpr int32_t kDefaultMoveInterval = 440;

  CRoleProperty() = default;
  ~CRoleProperty() override = default;

  SRoleProp& GetProp() { return prop_; }
  const SRoleProp& GetProp() const { return prop_; }
  int32_t GetMoveInterval() const { return moveInterval_; }
  void SetMoveInterval(int32_t ms) { moveInterval_ = ms; }

private:
  SRoleProp prop_;
  int32_t moveInterval_ = kDefaultMoveInterval;
};
