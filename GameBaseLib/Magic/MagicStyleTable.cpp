/*
 * Maps style numbers to style objects for the whole process. The first Instance() call runs the
 * constructor, which passes six styles through Register, so the map is filled before any lookup.
 * Find only lends raw pointers: the map keeps ownership, and registering a number again ends the
 * life of the object lent out before.
 */
#include "GameBaseLib/Magic/MagicStyleTable.h"

#include "GameBaseLib/Magic/CMagicStyleFanShape.h"
#include "GameBaseLib/Magic/CMagicStyleOffsetPoint.h"
#include "GameBaseLib/Magic/CMagicStyleOneCircle.h"
#include "GameBaseLib/Magic/CMagicStyleOneLine.h"
#include "GameBaseLib/Magic/CMagicStyleOnePoint.h"
#include "GameBaseLib/Magic/CMagicStyleRegion.h"
#include "GameBaseLib/Magic/MagicGlobalDef.h"

MagicStyleTable& MagicStyleTable::Instance() {
  static MagicStyleTable table;
  return table;
}

// There is no style 6.
MagicStyleTable::MagicStyleTable() {
  Register(MagicDef::kStyleOneCircle, std::make_unique<CMagicStyleOneCircle>());
  Register(MagicDef::kStyleOneLine, std::make_unique<CMagicStyleOneLine>());
  Register(MagicDef::kStyleOnePoint, std::make_unique<CMagicStyleOnePoint>());
  Register(MagicDef::kStyleRegion, std::make_unique<CMagicStyleRegion>());
  Register(MagicDef::kStyleFanShape, std::make_unique<CMagicStyleFanShape>());
  Register(MagicDef::kStyleOffsetPoint, std::make_unique<CMagicStyleOffsetPoint>());
}

IMagicStyle* MagicStyleTable::Find(int32_t style) const {
  // Uses find rather than operator[], so asking for an unknown number adds no empty entry.
  const auto it = m_Styles.find(style);
  return it == m_Styles.end() ? nullptr : it->second.get();
}

void MagicStyleTable::Register(int32_t style, std::unique_ptr<IMagicStyle> object) {
  m_Styles[style] = std::move(object);
}
