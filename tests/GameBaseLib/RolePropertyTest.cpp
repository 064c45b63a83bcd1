/*
 * Checks how a role record starts out and how a player appear message is copied into it. A new
 * record must be zero-filled, apart from the move interval its holder reports. CopyPlayerAppear
 * then overwrites the looks, name, health and a few raw values, and leaves other fields as they
 * were. The name gets its own test, because the message field may arrive full, with no terminator.
 */
#include "GameBaseLib/CRoleProperty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/RolePropFromAppear.h"

TEST(RolePropertyTest, AFreshRecordIsEmpty) {
  RDSmartPtr<CRoleProperty> holder(new CRoleProperty());
  ASSERT_TRUE(holder);
  const SRoleProp& prop = holder->GetProp();
  EXPECT_STREQ(prop.name, "");
  EXPECT_EQ(prop.health, 0);
  EXPECT_EQ(prop.maxHealth, 0);
  // The interval is 440 although the attribute it belongs to is still 0, as checked at the end of
  // this test, so a fresh role never reports a zero step time.
  EXPECT_EQ(holder->GetMoveInterval(), 440);
  EXPECT_EQ(std::size(prop.attributes), 210u);
  EXPECT_EQ(std::size(prop.extAttributes), 7u);
  for (int32_t a : prop.attributes)
    EXPECT_EQ(a, 0);
  for (int64_t a : prop.extAttributes)
    EXPECT_EQ(a, 0);
  // Every text field is zero-filled to its end.
  for (const auto& [text, size] :
       std::vector<std::pair<const char*, size_t>>{{prop.name, sizeof prop.name},
                                                   {prop.familyName, sizeof prop.familyName},
                                                   {prop.castleName, sizeof prop.castleName},
                                                   {prop.familyTitle, sizeof prop.familyTitle},
                                                   {prop.relationText, sizeof prop.relationText},
                                                   {prop.masterName, sizeof prop.masterName},
                                                   {prop.spouseName, sizeof prop.spouseName}})
    EXPECT_EQ(std::string(text, size), std::string(size, '\0'));
  EXPECT_EQ(prop.attributes[SRoleProp::kMoveIntervalAttribute], 0);
}

TEST(RolePropertyTest, ThePlayerAppearMessageFillsLooksNameAndValues) {
  CClientGS::PlayerAppearNtf message;
  message.roleId = 0x0123456789ABCDEFull;
  std::strcpy(message.name, "Arrow");
  message.headLook = 7;
  message.f12 = 12;
  message.bodyLook = 13;
  message.weaponLook = 14;
  message.wingLook = 15;
  message.mountLook = 16;
  message.f17 = 17;
  message.f18 = 18;
  message.f19 = 19;
  message.f20 = 2000;
  message.f21 = 2100;
  message.f22 = 2200;
  // Above the signed 32-bit range, so the check below fails if the value is clamped or widened
  // with its sign on the way.
  message.f24 = 0xFFFFFFF0u;
  // Filled in the message only to show that the copy does not take it: the record must still say
  // "kept".
  std::strcpy(message.familyName, "not taken");

  SRoleProp prop;
  std::strcpy(prop.familyName, "kept");
  prop.maxHealth = 5000;
  prop.attributes[3] = 33;
  CopyPlayerAppear(message, prop);
  EXPECT_EQ(prop.roleId, 0x0123456789ABCDEFull);
  EXPECT_STREQ(prop.name, "Arrow");
  EXPECT_EQ(prop.hairLook, 7u);
  EXPECT_EQ(prop.bodyLook, 13);
  EXPECT_EQ(prop.weaponLook, 14);
  EXPECT_EQ(prop.wingLook, 15);
  EXPECT_EQ(prop.mountLook, 16);
  EXPECT_EQ(prop.shadowLook, 17);
  EXPECT_EQ(prop.health, 2000);
  EXPECT_EQ(prop.appearValue21, 2100u);
  EXPECT_EQ(prop.appearValue24, 0xFFFFFFF0u);
  // Everything else stays.
  EXPECT_STREQ(prop.familyName, "kept");
  EXPECT_EQ(prop.maxHealth, 5000);
  EXPECT_EQ(prop.attributes[3], 33);
}

TEST(RolePropertyTest, ANameWithoutTerminatorIsCutToItsField) {
  CClientGS::PlayerAppearNtf message;
  std::memset(message.name, 'N', sizeof message.name); // 32 bytes, no NUL
  SRoleProp prop;
  // Non-zero filler, so a terminator found after the copy must have been written by it.
  std::memset(prop.name, 'x', sizeof prop.name);
  CopyPlayerAppear(message, prop);
  // Of the 32 bytes, 31 characters survive and the last byte holds the terminator.
  EXPECT_EQ(std::string(prop.name), std::string(31, 'N'));
  // A short name clears what a longer one left behind.
  std::strcpy(message.name, "Bo");
  // The message still holds old N bytes after the new terminator, so the copy must stop there and
  // zero the remaining 30 bytes.
  CopyPlayerAppear(message, prop);
  EXPECT_EQ(std::string(prop.name, sizeof prop.name), "Bo" + std::string(30, '\0'));
  prop.SetName(nullptr, 32);
  EXPECT_STREQ(prop.name, "");
  // The size limits the characters read from the source; none of it is set aside for a terminator,
  // so 2 gives "ab".
  prop.SetName("abc", 2);
  EXPECT_STREQ(prop.name, "ab");
}
