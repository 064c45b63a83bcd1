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
  // The role's attack mode, 0 to 6: all, peace, team, guild, good and
  // evil, alliance, camp.
  static constexpr int kAttackModeAttribute = 190;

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
  // The two 64-byte blocks after the family title.
  char relationText[kExtraTextSize];
  char masterName[kNameSize];
  char spouseName[kNameSize];
  int32_t health = 0;
  int32_t maxHealth = 0;
  int32_t moveInterval = 0; // ms per cell; monsters copy it into their track
  // Further values of the appear and look messages the client keeps.
  uint32_t appearValue12 = 0;
  uint32_t appearValue21 = 0;
  uint32_t appearValue24 = 0;
  int32_t sex = 0;            // 1 male, 2 female
  int32_t attackInterval = 0; // ms from one swing to the next; 0: not known
  int32_t walkStepTime = 0;   // ms per cell when walking
  uint16_t weaponItemId = 0;
  uint16_t mountedShadowLook = 0; // slot 5 while mounted
  // What a player's name plate shows beyond its texts.
  int32_t pkValue = 0;  // above 100 yellow, above 200 red
  int32_t vipLevel = 0; // 0: none
  uint16_t titleId = 0; // Title table key; 0: none
  int32_t intimacy = 0;
  int32_t arenaHonor = 0;
  // What the local player reads of its own record.
  int32_t mana = 0;
  int32_t runBlockA = 0; // running is blocked while A > B
  int32_t runBlockB = 0;
  int32_t bagSizes[5] = {};

  // What a player's appear message says beyond the record: where the player
  // stands and faces, whether it lies dead, the hair colour.
  uint16_t appearCellX = 0;
  uint16_t appearCellY = 0;
  uint8_t appearDirection = 0;
  uint8_t appearDead = 0; // 1: lying dead
  uint8_t hairColorIndex = 0;

  int32_t attributes[kAttributeCount];
  uint64_t roleId = 0;
  int64_t extAttributes[kExtAttributeCount];

  // Fields of the record that only scripts read: the byte after the name,
  // the position in scene pixels (refreshed from the move track when a
  // script asks for it), the two bytes and the word after it, the head
  // portrait number and the word after that.
  uint8_t nameByte = 0;
  uint16_t positionX = 0;
  uint16_t positionY = 0;
  uint8_t positionBytes[2] = {};
  uint16_t positionWord = 0;
  uint32_t headPortrait = 0;
  int32_t portraitWord = 0;

  // Copies a received name: at most the field's bytes up to the first NUL,
  // always terminated (a full field keeps its first 31 bytes, cut at a
  // character boundary).
  void SetName(const char* text, int fieldSize);
  // Takes over what a player's appear record carries, each member into the
  // same member: id, name, sex, the six looks, the weapon item and the
  // mounted shadow, health, the two further values, and what the player's
  // variables give (intimacy, arena honour, VIP level). Everything else
  // stays.
  void CopyAppearValues(const SRoleProp& record);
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
