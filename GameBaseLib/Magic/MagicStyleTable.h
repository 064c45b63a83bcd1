#pragma once
// The create styles by number, filled when the program starts and kept for
// the process. A number without a style (6, for one) makes no effects.
#include <cstdint>
#include <map>
#include <memory>

#include "GameBaseLib/Magic/IMagicStyle.h"

class MagicStyleTable {
public:
  // The process's table with every style of the game.
  static MagicStyleTable& Instance();

  // The style of the number, or null.
  IMagicStyle* Find(int32_t style) const;
  // Files the style under the number; a style filed there before is deleted.
  void Register(int32_t style, std::unique_ptr<IMagicStyle> object);

private:
  MagicStyleTable();

  std::map<int32_t, std::unique_ptr<IMagicStyle>> m_Styles;
};
