#pragma once
// The role window's title page (layout "PlayerTitle"): the list "TitlesLB"
// of the titles the player owns, in the server's order, then in grey
// (0xFF626262, which marks a row as not owned) the titles of the Title
// table listed for those who do not own them yet; the selected title's
// description ("CurTitleDescRE", the owned or the not-owned text); the
// title shown now ("CurTitleEdit", attribute 187, every frame); "ShowTitle"
// asks the server to show the selected owned title (3:127 {id}),
// "HideTitle" to show none (3:127 {0}). An id without a Title row gets no
// row; a shown title without a row leaves "CurTitleEdit" as it was.
//
// Game thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class PlayerTitle : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kNotOwnedColour = 0xFF626262u;
  static constexpr int32_t kShownTitleAttribute = 187;

  PlayerTitle(const std::string& name, RDWnd2DBaseCL* parent);
  ~PlayerTitle() override;

  void UpDatedataM() override;
  // The list again from the player's title ids and the Title table.
  void TitleDataUpdata();
  void TitleLB_OnSelectChange();

  void ShowTitle_OnLButtonUp(EventDataD event);
  void HideTitle_OnLButtonUp(EventDataD event);
  void TitlesLB_OnItemClick(EventDataD event) { TitleLB_OnSelectChange(); }

private:
  // The shown title as last put into "CurTitleEdit" (-1: not yet), so that
  // a frame without a change touches nothing.
  int64_t shownTitle_ = -1;
};
