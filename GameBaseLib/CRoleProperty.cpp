/*
 * Clears, names and copies the plain role record. The constructor zeroes the arrays that have no
 * initialiser in the class, and CopyAppearValues passes the name through SetName, so a copied name
 * is bounded and terminated like a received one.
 */
#include "GameBaseLib/CRoleProperty.h"

#include <cstring>
#include <string_view>

#include "Core/Log/BoundedFormat.h"

SRoleProp::SRoleProp() {
  std::memset(name, 0, sizeof name);
  std::memset(familyName, 0, sizeof familyName);
  std::memset(castleName, 0, sizeof castleName);
  std::memset(familyTitle, 0, sizeof familyTitle);
  std::memset(relationText, 0, sizeof relationText);
  std::memset(masterName, 0, sizeof masterName);
  std::memset(spouseName, 0, sizeof spouseName);
  std::memset(attributes, 0, sizeof attributes);
  std::memset(extAttributes, 0, sizeof extAttributes);
}

void SRoleProp::SetName(const char* text, int fieldSize) {
  size_t n = 0;
  const size_t limit = fieldSize > 0 ? size_t(fieldSize) : 0;
  // The limit is tested before the byte is read, so a full field needs no NUL: 32 used bytes give
  // n = 32. A null text or a fieldSize of 0 or less gives an empty name.
  while (text && n < limit && text[n] != '\0')
    ++n;
  CopyTextField(name, sizeof name, std::string_view(text ? text : "", n));
}

void SRoleProp::CopyAppearValues(const SRoleProp& record) {
  if (&record == this)
    return;
  roleId = record.roleId;
  SetName(record.name, kNameSize);
  sex = record.sex;
  bodyLook = record.bodyLook;
  weaponLook = record.weaponLook;
  wingLook = record.wingLook;
  mountLook = record.mountLook;
  shadowLook = record.shadowLook;
  hairLook = record.hairLook;
  health = record.health;
  appearValue21 = record.appearValue21;
  appearValue24 = record.appearValue24;
  weaponItemId = record.weaponItemId;
  mountedShadowLook = record.mountedShadowLook;
  // The player's variables ride on the appear too.
  intimacy = record.intimacy;
  arenaHonor = record.arenaHonor;
  vipLevel = record.vipLevel;
}
