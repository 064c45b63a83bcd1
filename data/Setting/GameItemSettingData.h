#pragma once
// The pick-up settings of an area ("GameItemSettingData.xml" in the area's
// "Config" folder): one text per entry of the settable-item list
// (CGameSettingMgr::GetItemSettingList), in the same order, and two
// switches that override the per-item flags. The item settings window
// reads and writes the texts; the game shell copies the two switches into
// the client environment.
//
// A copy takes the members and keeps the copy's own description.
#include <cstddef>
#include <string>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameItemSettingData {
public:
  std::vector<std::string> m_CheckInfo; // "tip|pick|show", see ItemCheckFlags
  bool m_PickAllItem = true;            // pick up every item
  bool m_ShowAllItemName = true;        // show every ground item's name
  CClassInfo m_ClassInfo;

  GameItemSettingData();
  GameItemSettingData(const GameItemSettingData& other);
  GameItemSettingData& operator=(const GameItemSettingData& other);

  void InitClassInfo();
};

// The three flags of one m_CheckInfo text.
struct ItemCheckFlags {
  bool tip = false;  // draw the name in the tip colour
  bool pick = false; // pick the item up
  bool show = false; // show its name on the ground
};

// The text the store writes for an item: "%d|%d|%d" of tip, pick, show.
std::string FormatItemCheckInfo(int tip, int pick, int show);
// The same text into a buffer (no terminating NUL); its length.
constexpr size_t kItemCheckInfoMax = 36;
size_t FormatItemCheckInfo(char (&text)[kItemCheckInfoMax], int tip, int pick, int show);
// Splits the text at "|" (empty parts kept); a part counts as set only when
// it is exactly "1": part 1 the tip, part 2 the pick, part 3 the show flag.
// Missing parts are unset.
ItemCheckFlags ParseItemCheckInfo(const std::string& text);
