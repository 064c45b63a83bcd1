#pragma once
// The VIP level purchase dialog (window and layout "VipLevelSel"), opened
// and closed by the VIP panel's "BtnBuyVip": seven level pictures
// "ImgLvl0" to "ImgLvl6" for the levels 1 to 7, each with its caption
// "成为VIP<n>" centred under it; a click chooses a level (its picture and
// caption highlighted, the previous one's restored). "BtnOk" checks the
// choice against the VIP panel's level and prices and, after a
// confirmation naming both levels, the price and the days, buys the level
// chosen when OK is pressed (3:232); every refusal is a box with its reason
// and the dialog stays open. Nothing happens without the VIP panel. Its
// boxes ("VipLevelSelBox") go with it. Centred, draggable, closed by Esc.
// A control the layout lacks is skipped. Game thread only; failures follow
// the catch-all convention ("VipLevelSel::<operation>").
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DImageCL;

class VipLevelSel : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kLevels = 7;
  static constexpr uint32_t kImage = 1903400031u;
  static constexpr uint32_t kChosenImage = 1903400032u;
  static constexpr uint32_t kCaptionColour = 0xFFA8794Du;
  static constexpr uint32_t kChosenColour = 0xFFFF9501u;
  static constexpr uint32_t kDaySeconds = 86400;
  static constexpr const char* kNoChoice = "请选择购买的VIP等级！";
  static constexpr const char* kBadLevel = "当前VIP等级异常！";
  static constexpr const char* kTopLevel = "您已是VIP最高等级！";
  static constexpr const char* kNotHigher = "您已经是VIP%d级，请选择高等级购买！";
  static constexpr const char* kNotPriced = "购买VIP等级失败！";
  static constexpr const char* kQuestion =
      "从#COLORCOLOR_BLUE#VIP%d#COLOREND#级升至#COLORCOLOR_BLUE#VIP%d#COLOREND#级需要消耗#COLORCOLOR_BLUE#%d#COLOREND#"
      "元宝，\t\t\t\t购买后VIP等级将持续#COLORCOLOR_BLUE#%d#COLOREND#天，确定购买吗？";

  explicit VipLevelSel(const std::string& name);
  ~VipLevelSel() override;

  // -1 for none, else 0 to 6 for the levels 1 to 7.
  int32_t GetSelected() const { return selected_; }
  std::string BoxName() { return GetNameM() + "Box"; }

  void ImgLvl_OnLButtonUp(EventDataD event);
  void BtnOk_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void Box_OnOK(EventDataD event);

private:
  // A box of this dialog's name: OK only, or OK and Cancel.
  void Tell(const std::string& text);
  void Highlight(int32_t index, bool chosen);

  std::array<RDWnd2DImageCL*, kLevels> images_{};
  std::array<RDWndBaseCL*, kLevels> captions_{};
  int32_t selected_ = -1;
};
