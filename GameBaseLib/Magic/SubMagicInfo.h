#pragma once
// One sub-magic of a magic template: the magic to start, on which occasion
// (MagicGlobalDef.h), the time that goes with the occasion and whether it
// starts where its parent effect stands. Entries belong to their template
// (CMagicTemplateCL) and never change; live effects borrow pointers to them
// and keep the template alive meanwhile. Pooled: `new` may yield null.
#include <cstdint>

#include "Core/Memory/MemoryNewBase.h"

class SubMagicInfo : public MemoryNewBase {
public:
  SubMagicInfo() = default;
  SubMagicInfo(int32_t magicId, int32_t occasion, int32_t time, bool inPlace)
      : m_MagicID(magicId), m_Occasion(occasion), m_Time(time), m_InPlace(inPlace) {}
  ~SubMagicInfo() override = default;

  int32_t m_MagicID = -1;
  int32_t m_Occasion = 0;
  int32_t m_Time = 0;
  bool m_InPlace = true;
};
