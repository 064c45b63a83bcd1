#pragma once
// The rankings (window and layout "RankWnd"): a column of group buttons
// that fold open into their tab buttons (the level rankings overall and by
// job, the beauty rankings overall and by sex), the list of the chosen
// tab's ranked players in seven columns, and a line with the player's own
// place. The ranking store keeps the lists; a tab whose list it lacks shows
// an empty list until the store's answer refreshes the window
// (ShowRankList). A right click on a selected row opens RankWndMenu, whose
// items come back through OnMenuCommand. Draggable, closed by Esc, at
// (108, 80). A control the layout lacks is skipped. Game thread only;
// failures follow the catch-all convention ("RankWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"

class RDWnd2DListBoxCL;

// The ranking window's menu on a listed player (a top pop-up menu without a
// parent, made and freed by its RankWnd): copy the name, copy the family
// name, ask for the player's details.
class RankWndMenu : public RDWnd2DPopupMenuCL {
public:
  enum Item : int32_t { kCopyName = 0, kCopyFamily = 1, kDetails = 2 };
  static constexpr int32_t kItemImage = 1900340224;

  explicit RankWndMenu(const std::string& name);
  ~RankWndMenu() override;

  void OnMenuItem(EventDataD event);
};

class RankWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kPlaceX = 108;
  static constexpr int32_t kPlaceY = 80;
  static constexpr int32_t kGroupX = 28;
  static constexpr int32_t kTabX = 31;
  static constexpr int32_t kColumnTop = 89;
  static constexpr int32_t kColumnStep = 19;
  // No type chosen yet; ShowRankList turns it into the overall level list.
  static constexpr int32_t kNoType = 14;
  static constexpr int32_t kColumns = 7;
  static constexpr const char* kPlaceLine = "你当前排名";
  static constexpr const char* kNotRanked = "你没有上榜，继续努力吧！";
  static constexpr const char* kFamilyCopied = "已复制行会名字，可“CTRL+V”粘帖！";

  explicit RankWnd(const std::string& name);
  ~RankWnd() override;

  // Refills the list of the current type from the ranking store (which asks
  // the centre when it has no fresh list) and the own place line.
  void ShowRankList();
  // The menu's actions on the selected row; nothing without one.
  void OnMenuCommand(int32_t id);
  // Lays out the group column with the named group opened, or folded when
  // its tabs are showing.
  void ToggleGroup(const std::string& clicked);

  int32_t GetCurrentType() const { return currentType_; }
  int32_t GetOpenGroup() const { return openGroup_; }
  RankWndMenu* GetMenu() const;

  void GroupBtn_OnLButtonDown(EventDataD event);
  void TabBtn_OnLButtonDown(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void RankList_OnRClick(EventDataD event);

private:
  // The text of a cell of the selected row; empty without a selected row.
  std::string SelectedCell(int32_t column);

  RDWnd2DListBoxCL* list_ = nullptr;
  RDWndBaseCL* myRank_ = nullptr;
  int32_t currentType_ = kNoType;
  int32_t openGroup_ = 0;
  uint32_t menuHandle_ = 0;
};
