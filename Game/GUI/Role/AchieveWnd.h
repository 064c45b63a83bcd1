#pragma once
// The achievement window (layout "AchieveWnd"): the achievement types ten to
// a page as two-line type buttons (made over the layout's "Type0" to
// "Type9" pictures), the chosen type's achievements with the player's state
// of each (colour and suffix by state), the chosen achievement's
// description and rewards (amounts and four item cells), the progress
// overall and in the type, and the claim button, which asks the server for
// a completed achievement's reward (3:251) once the player's level allows.
//
// Types are the data-table manager's achievement groups; states and counts
// are the achievement store's, which refreshes the window (RefreshList)
// when the server's answers arrive. A link to an achievement leaves its id
// as the pending key; the next RefreshList shows the page of its type with
// the type listed and its row chosen. A state byte beyond 3 shows as
// unknown; a type outside the groups keeps the page shown.
//
// Made by the form manager; asks for the achievement data (3:249) when
// made. The destructor stores its place, frees its item records, lets the
// item windows refresh and frees the manager's slot. Game thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Role/RoleImagePage.h"

class ItemGUIDataCL;
class RDWnd2DButtonCLEx;
class RDWnd2DListBoxCL;
struct AchievementRecord;

class AchieveWnd : public RoleImagePage {
public:
  static constexpr int32_t kTypesPerPage = 10;
  static constexpr int32_t kAwardCells = 4;
  static constexpr uint32_t kTypeButtonColour = 0xFFFEE24E;

  // The look of a list row by state (0 unknown, 1 not completed, 2 done and
  // not claimed, 3 claimed).
  struct StateLook {
    uint32_t colour;
    const char* suffix;
  };
  static StateLook LookOfState(uint8_t state);

  explicit AchieveWnd(const std::string& name);
  ~AchieveWnd() override;

  void ShowTypePage();
  void ShowType(int32_t type, int32_t achievementId);
  void UpdateTypeButtons();
  void RefreshList();
  void JumpToAchievement();
  // The index of the page holding the type, -1 when it is no group's.
  static int32_t GetTypePage(int32_t type);

  void SetCurrentText(const std::string& key) { pendingKey_ = key; }
  const std::string& GetCurrentText() const { return pendingKey_; }
  int32_t GetPage() const { return page_; }
  int32_t GetCurrentType() const { return currentType_; }
  RDWnd2DButtonCLEx* GetTypeButton(int32_t i) const;
  ItemGUIDataCL* GetAwardRecord(int32_t k) const;

  void Close_OnLButtonUp(EventDataD event);
  void TypeBtn_OnLButtonUp(EventDataD event);
  void PrevBtn_OnLButtonUp(EventDataD event);
  void NextBtn_OnLButtonUp(EventDataD event);
  void GetAwardBtn_OnLButtonUp(EventDataD event);
  void AchieveList_OnSelect(EventDataD event);

private:
  RDWnd2DListBoxCL* List() const;
  // The id of the selected row, 0 when none.
  int32_t SelectedId() const;
  void SetChildText(const char* name, const std::string& text);
  void EnableChild(const char* name, bool on);
  void ShowProgress(const char* bar, const char* label, uint32_t done, uint32_t total);
  void ShowAwards(const AchievementRecord& record);

  std::string pendingKey_;
  int32_t page_ = 0;
  int32_t currentType_ = -1;
  std::array<uint32_t, kTypesPerPage> typeButtons_{};
  std::array<std::unique_ptr<ItemGUIDataCL>, kAwardCells> awards_;
};
