#pragma once
// The skill book (layout "RoleSkill"): five skills a page, first the
// learned ones in the order of their Skill rows' Site (1 to 25; ties keep
// the list order), then the Level 1 skills of the player's job whose family
// (Linkage) is not learned yet, in grey with "(未学习)". Row r shows the
// cell "Skill<r>", the name, level ("<Level - 1>级"), proficiency text and
// bar, and "HotKey<r>", the picture of the highest of keys 0 to 7 the skill
// is bound to. A learned cell puts its record on the mouse (the skill bar
// takes it); its key button opens the child "SkillHotKey" to bind it.
//
// The learned rows read the item store's 25 skill-book records, which
// UpdataSkill fills; rows past the filled records read an empty record of
// the book's own, so no row ever reads a record left over from an earlier
// list or one past the 25.
//
// Held by the form manager (Lua event 28 on opening); its destructor fires
// Lua event 46, sends the sixteen shortcut entries (3:140), stores its
// place and gives its slot up. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

class RDItemCtrlCL;

class RoleSkill : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kRows = 5;
  static constexpr int32_t kBookRecords = 25;
  static constexpr uint32_t kKeyImageFirst = 1900800200u;
  static constexpr int32_t kKeyImageStep = 4;
  // The picture of key 8: no key of 0 to 7.
  static constexpr uint32_t kNoKeyImage = 1900800232u;
  static constexpr int32_t kShownKeys = 8;
  static constexpr uint32_t kUnlearnedColour = 0xFF828282u;
  static constexpr uint32_t kLearnedColour = 0xFFFFFFFFu;
  static constexpr uint32_t kKeyTextColour = 0xFF158615u;

  explicit RoleSkill(const std::string& name);
  ~RoleSkill() override;

  bool DrawM(ICanvas* canvas) override;
  // The base's post-drawing does not run for the book.
  void DrawPostM(ICanvas* canvas) override {}

  // Rebuilds the learned records, the unlearned skills and the page count,
  // then shows the current page.
  void UpdataSkill();
  void UpdataUnknownSkill();
  void UpdataPage(int32_t page);
  void UpdataSkillHotKey();
  // The record of a row of a page and whether it is a learned skill; null
  // for rows past 4 or without a local player.
  ItemGUIDataCL* GetItemGUIData(int32_t page, int32_t row, bool& learned);

  int32_t GetPage() const { return page_; }
  int32_t GetPageCount() const { return pageCount_; }
  int32_t GetLearnedCount() const { return learnedCount_; }
  int32_t GetUnlearnedCount() const { return int32_t(unlearned_.size()); }
  RDItemCtrlCL* GetCell(int32_t row);

  void SkillItem_OnLButtonUp(EventDataD event);
  void HotKey_OnLButtonUp(EventDataD event);
  void LeftBtn_OnLButtonUp(EventDataD event);
  void RightBtn_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

private:
  RDWnd2DBaseCL* Row(const char* format, int32_t row);
  void ShowRow(int32_t row);

  int32_t page_ = 0;
  int32_t pageCount_ = 5;
  // Learned-skill records UpdataSkill filled (at most 25).
  int32_t learnedCount_ = 0;
  std::vector<std::unique_ptr<ItemGUIDataCL>> unlearned_;
  // What the rows past every skill show.
  ItemGUIDataCL emptyRow_;
};
