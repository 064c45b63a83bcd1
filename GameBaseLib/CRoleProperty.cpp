#include "GameBaseLib/CRoleProperty.h"

#include <cstring>

SRoleProp::SRoleProp() {
  std::memset(name, 0, sizeof name);
  std::memset(familyName, 0, sizeof familyName);
  std::memset(castleName, 0, sizeof castleName);
  std::memset(familyTitle, 0, sizeof familyTitle);
  std::memset(extraTexts, 0, sizeof extraTexts);
  std::memset(attributes, 0, sizeof attributes);
  std::memset(extAttributes, 0, sizeof extAttributes);
}

void SRoleProp::SetName(const char* text, int fieldSize) {
  size_t n = 0;
  const size_t limit = fieldSize > 0 ? size_t(fieldSize) : 0;
  while (text && n < limit && n < sizeof name - 1 && text[n] != '\0')
    ++n;
  if (n)
    std::memcpy(name, text, n);
  std::memset(name + n, 0, sizeof name - n);
}
