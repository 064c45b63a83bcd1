#include "GameBaseLib/Magic/MagicStyleTable.h"

#include "GameBaseLib/Magic/CMagicStyleOnePoint.h"
#include "GameBaseLib/Magic/MagicGlobalDef.h"

MagicStyleTable& MagicStyleTable::Instance() {
  static MagicStyleTable table;
  return table;
}

MagicStyleTable::MagicStyleTable() { Register(MagicDef::kStyleOnePoint, std::make_unique<CMagicStyleOnePoint>()); }

IMagicStyle* MagicStyleTable::Find(int32_t style) const {
  const auto it = m_Styles.find(style);
  return it == m_Styles.end() ? nullptr : it->second.get();
}

void MagicStyleTable::Register(int32_t style, std::unique_ptr<IMagicStyle> object) {
  m_Styles[style] = std::move(object);
}
