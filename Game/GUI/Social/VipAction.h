#pragma once
// One function cell of the VIP panel (layout "VipAction", shared by the
// twelve cells "VipAction0" to "VipAction11"): the function's icon, grey
// while not owned, and its name written centred on "Button" (a pixel lower
// while the button is pressed). The button uses an owned function at once
// (3:236) and buys another after a confirmation ("<cell>Box": OK sends 3:234
// with the cell's function at that moment). The icon's tooltip shows the
// function's row of the VIP shop table and, for an owned timed function,
// the seconds left, rebuilt every second. A function the table lacks shows
// "未知" and no icon. The cell itself is 0 x 0: only its children take the
// mouse. Its box goes with it. Game thread only; failures follow the
// catch-all convention ("VipAction::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class VipAction : public RDWnd2DBaseCL {
public:
  static constexpr const char* kLayout = "VipAction";
  static constexpr const char* kIconTip = "tipLayoutFunctionVipAction";
  static constexpr uint32_t kCaptionColour = 0xFFC08B63u;
  static constexpr int32_t kPlainButtonWidth = 64;
  static constexpr int32_t kPlainButtonHeight = 20;
  static constexpr const char* kUnknown = "未知";
  static constexpr size_t kQuestionSize = 128;

  VipAction(const std::string& name, RDWndBaseCL* parent);
  ~VipAction() override;

  void SetData(uint16_t id, bool owned, int32_t leaveTime, int32_t price);
  void DrawPostM(ICanvas* canvas) override;

  uint16_t GetFunctionId() const { return id_; }
  bool IsOwned() const { return owned_; }
  int32_t GetLeaveTime() const { return leaveTime_; }
  int32_t GetPrice() const { return price_; }
  const std::string& GetCaption() const { return caption_; }
  int32_t GetCaptionX() const { return captionX_; }
  int32_t GetCaptionY() const { return captionY_; }
  // The name of the cell's confirmation box.
  std::string BoxName() { return GetNameM() + "Box"; }

  void Button_OnLButtonUp(EventDataD event);
  void Icon_OnShowTip(EventDataD event);
  void Box_OnOK(EventDataD event);

private:
  uint16_t id_ = 0;
  bool owned_ = false;
  int32_t leaveTime_ = -1;
  int32_t price_ = 0;
  RDWnd2DBaseCL* button_ = nullptr;
  int32_t captionX_ = 0;
  int32_t captionY_ = 0;
  std::string caption_;
};
