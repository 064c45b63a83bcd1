#pragma once
// The item pickup page of the settings dialog: one row per item the item
// settings offer (name, then the tip, pick-up and show flags as "0" or
// "1"), narrowed by a kind ("ComboBox") or a name search ("Edit"), and the
// two master switches "全部拾取" and "全部显示". A click on a flag cell
// flips it; every click (a name cell too) writes the flags into the three
// flag maps and the item settings file at once. The master switches act at
// once on the client environment and are written to the same file, the
// one the settings store reads at start.
//
// The working list is made on the first fill from the store's settable
// items and their "tip|pick|show" texts (missing parts read as 0) and
// lives as long as the page; a row the filter hides keeps its flags.
//
// Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct ItemPickupEntry {
  std::string name;
  int32_t itemId = 0;
  int32_t pick = 0;
  int32_t show = 0;
  int32_t tip = 0;
};

class GameItemSetting : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kFillAll = 0;
  static constexpr int32_t kFillByKind = 1;
  static constexpr int32_t kFillBySearch = 2;
  static constexpr int32_t kKindCount = 10;
  static constexpr uint32_t kCaptionColour = 0xFFE6E06C;
  // The flag columns of a row.
  static constexpr int32_t kTipColumn = 1;
  static constexpr int32_t kPickColumn = 2;
  static constexpr int32_t kShowColumn = 3;

  GameItemSetting(const std::string& name, RDWndBaseCL* parent);
  ~GameItemSetting() override;

  // Makes the working list when it is empty, then refills "List": by the
  // kind filter (1), by the search text (2), else with every entry.
  void FillList(int32_t mode);
  // The working list into the store's check texts, the three flag maps and
  // the item settings file.
  void SaveList();
  // Whether the item passes kind filter value `kind` (0 to 9); an item the
  // Item table lacks passes none.
  static bool MatchesKind(int32_t itemId, int32_t kind);

  void OnListClick(EventDataD event);
  void OnCheck(EventDataD event);
  void OnKindSelect(EventDataD event);
  void OnSearchChanged(EventDataD event);

  const std::vector<ItemPickupEntry>& GetEntries() const { return entries_; }
  int32_t GetKind() const { return kind_; }
  const std::string& GetSearchText() const { return search_; }

private:
  void BuildEntries();
  // The master switches into the store's object and its file.
  void SaveMasterSwitches();

  std::vector<ItemPickupEntry> entries_;
  // Entries whose flags changed since the last save, and the store's stamp
  // (GetItemFlagsStamp) that save left: while it stands, the store's texts
  // and flag maps already hold every other entry.
  std::vector<size_t> changed_;
  uint64_t savedStamp_ = 0;
  int32_t kind_ = 0;
  std::string kindText_;
  std::string search_;
};
