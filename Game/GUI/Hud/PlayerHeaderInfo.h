#pragma once
// The own portrait in the top left corner. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout
// "PlayerHeaderInfo": the face, name and level (an appearance buff may
// replace them), the HP and MP bars (redrawn on each role-property notice),
// up to ten buff icons in two rows of five (rebuilt every frame from the
// local player's buff list) and the attack-mode button, which opens and
// closes the attack mode menu. The attack mode is read every frame; the
// first one known and each change after it are told in the chat.
//
// The portrait's own area never takes the mouse: clicks reach the scene
// beneath. Every child is optional. A missing layout throws from the
// constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class AttackMode;
class BuffInfo;
class RDWnd2DButtonCL;
class RDWnd2DEditCL;
class RDWnd2DImageCL;

class PlayerHeaderInfo : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kMaxBuffIcons = 10;
  static constexpr int32_t kIconsPerRow = 5;
  static constexpr int32_t kIconLeft = 79;
  static constexpr int32_t kIconTop = 91;
  static constexpr int32_t kIconStepX = 32;
  static constexpr int32_t kIconStepY = 45;
  static constexpr uint32_t kMaleFaces = 1989900000;
  static constexpr uint32_t kFemaleFaces = 1989905000;
  static constexpr uint32_t kAttackModeColour = 0xFF85B152;
  static constexpr int32_t kMenuX = 77;
  static constexpr int32_t kMenuY = 72;

  PlayerHeaderInfo(const std::string& name, RDWnd2DBaseCL* parent);
  ~PlayerHeaderInfo() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override {}
  void UpDatedataM() override;
  bool PtInWindowM(int32_t x, int32_t y) override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // Name, face and level, from an appearance buff's Avatar row when it
  // gives them.
  void UpdataRoleInfo();
  // The HP and MP bars and the level.
  void UpdataRoleProperty();
  // Tells the chat the first mode known and each change; the button shows
  // the mode's picture.
  void SetAttackMode(int32_t mode);
  void AttacModel_OnLButtonUp(EventDataD event);

  // The open attack mode menu, null when none.
  AttackMode* FindAttackMode();
  // The icon of slot 0 to 9, null while the slot is empty.
  BuffInfo* GetBuffIcon(int32_t index) const;
  int32_t GetCurAttackMode() const { return attackMode_; }

private:
  RDWnd2DBaseCL* Child(const char* name);
  int32_t ShownLevel(int32_t ownLevel);

  RDWnd2DEditCL* name_ = nullptr;
  RDWnd2DEditCL* level_ = nullptr;
  RDWnd2DImageCL* face_ = nullptr;
  RDWnd2DImageCL* hp_ = nullptr;
  RDWnd2DImageCL* mp_ = nullptr;
  RDWnd2DButtonCL* attackButton_ = nullptr;
  BuffInfo* icons_[kMaxBuffIcons] = {};
  uint32_t iconHandles_[kMaxBuffIcons] = {};
  int32_t attackMode_ = -1;
};
