#pragma once
// The portrait of the role the local player has selected (another player or
// a monster), top centre on the desktop: face, name, level and HP bar,
// followed every frame. It closes itself the frame after its target dies or
// leaves the scene. A right click on a player's face opens OtherHeaderMenu,
// the social actions on that player; a monster's id (top four bits not 0)
// opens nothing, nor does a transformation whose Avatar row turns the menu
// off. The form manager holds the one named "OtherRoleHeadInfo"; its
// destructor clears that slot. A missing layout throws from the
// constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/GUI/Notices/BubbleTooltips.h"

class RDWnd2DEditCL;
class RDWnd2DImageCL;

class OtherHeaderMenu : public RDWnd2DPopupMenuCL {
public:
  static constexpr int32_t kItemImage = 1900340224;
  static constexpr int32_t kItemCount = 9;
  static constexpr const char* kCopiedLine = "已复制玩家名字，可“CTRL+V”粘帖！";

  explicit OtherHeaderMenu(const std::string& name);

  // Runs the item's action on the target while it is a player in the scene.
  void OnMenuItem(EventDataD event);
  void RunItem(int32_t item);

  uint64_t targetId = 0;
};

class OtherRoleHeadInfo : public BubbleImageWindow {
public:
  static constexpr const char* kFormName = "OtherRoleHeadInfo";

  explicit OtherRoleHeadInfo(const std::string& name);
  ~OtherRoleHeadInfo() override;

  bool DrawM(ICanvas* canvas) override;
  void UpDatedataM() override;
  bool PtInWindowM(int32_t x, int32_t y) override { return false; }

  void SetTarget(uint64_t id) { targetId_ = id; }
  uint64_t GetTarget() const { return targetId_; }
  void OnHeaderRBtn(EventDataD event);
  OtherHeaderMenu* GetMenu() const;

private:
  void CloseSelf();

  uint64_t targetId_ = 0;
  OtherHeaderMenu* menu_ = nullptr;
  uint32_t menuHandle_ = 0;
  RDWnd2DEditCL* level_ = nullptr;
  RDWnd2DEditCL* name_ = nullptr;
  RDWnd2DImageCL* face_ = nullptr;
  RDWnd2DImageCL* hp_ = nullptr;
};
