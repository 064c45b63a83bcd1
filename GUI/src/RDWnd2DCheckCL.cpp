#include "GUI/src/RDWnd2DCheckCL.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"

RDWnd2DCheckCL::RDWnd2DCheckCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId,
                               const std::string& caption, int32_t x, int32_t y, uint32_t style)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DCheckCL));
  SetTextM(caption);
  SetPosM(x, y);
  if (imageId != 0) {
    boxImages_[0] = imageId;
    boxImages_[1] = imageId + 1;
  }
  UpdateTitleM(std::string());
  RD_CATCH("RDWnd2DCheckCL::RDWnd2DCheckCL")
}

void RDWnd2DCheckCL::SetCheckM(int32_t value) {
  RD_TRY
  checked_ = uint8_t(value & 0xFF);
  Invalidate();
  RD_CATCH("RDWnd2DCheckCL::SetCheckM")
}

bool RDWnd2DCheckCL::GetCheckM() { return checked_ != 0; }

void RDWnd2DCheckCL::SetTitleM(const std::string& caption) {
  RD_TRY
  SetTextM(caption);
  LayOutCaption();
  Invalidate();
  RD_CATCH("RDWnd2DCheckCL::SetTitleM")
}

void RDWnd2DCheckCL::LayOutCaption() {
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> box =
      canvas != nullptr && boxImages_[0] != 0 ? canvas->GetTexture(boxImages_[0]) : RDSmartPtr<ITexture>();
  // Fonts load as pictures do: a caption without its font yet would have no
  // width and be drawn from the box's corner, over the tick.
  IRDFont* font = text_.empty() ? nullptr : GetFontM();
  boxWaits_ = boxImages_[0] != 0 && (!box || box->GetWidth() == 0);
  captionWaits_ = !text_.empty() && (boxWaits_ || font == nullptr);
  if (!box || (boxWaits_ && !text_.empty()))
    return;
  // The box moves by half of what the font is higher than it, once however
  // often the caption is laid out.
  y_ += captionShift_;
  captionShift_ = 0;
  captionX_ = 0;
  SetSizeM(box->GetWidth(), box->GetHeight());
  if (font != nullptr) {
    const int32_t fontHeight = font->GetHeight();
    captionX_ = gap_ + width_;
    captionShift_ = (fontHeight - height_) / 2;
    y_ -= captionShift_;
    SetSizeM(captionX_ + font->GetTextWidth(text_.c_str()), std::max(fontHeight, box->GetHeight()));
  }
}

void RDWnd2DCheckCL::UpdateTitleM(const std::string&) {
  RD_TRY
  SetTitleM(std::string(text_));
  RD_CATCH("RDWnd2DCheckCL::UpdateTitleM")
}

void RDWnd2DCheckCL::SetCheckImageM(uint32_t id, int32_t index) {
  RD_TRY
  if (id == 0 || (index != 0 && index != 1))
    return;
  boxImages_[index] = id;
  SetTitleM(GetTextM());
  RD_CATCH("RDWnd2DCheckCL::SetCheckImageM")
}

void RDWnd2DCheckCL::SetImageID(uint32_t id) {
  RD_TRY
  if (id == 0)
    return;
  boxImages_[0] = id;
  boxImages_[1] = id + 1;
  ICanvas* canvas = RDGetUICanvas();
  if (RDSmartPtr<ITexture> box = canvas != nullptr ? canvas->GetTexture(id) : RDSmartPtr<ITexture>())
    SetSizeM(box->GetWidth(), box->GetHeight());
  RD_CATCH("RDWnd2DCheckCL::SetImageID")
}

bool RDWnd2DCheckCL::LButtonUpM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (!IsEnableM() || point == nullptr)
    return false;
  if (point->x >= 0 && point->x < width_ && point->y >= 0 && point->y < height_) {
    if (autoCheck_ != 0)
      checked_ = checked_ == 0 ? 1 : 0;
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kCheckToggle);
    // A handler may have closed and released the box.
    if (FromHandle(self) != this)
      return false;
    Invalidate();
  }
  return false;
  RD_CATCH("RDWnd2DCheckCL::LButtonUpM")
}

bool RDWnd2DCheckCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  // A box whose picture was still on its way when the caption came: the
  // caption goes beside it once the picture is there, never over it.
  // A box whose font is still on its way shows the box alone.
  if (captionWaits_)
    LayOutCaption();
  if (boxWaits_ && captionWaits_)
    return RDWnd2DBaseCL::DrawM(canvas);
  canvas->DrawImage(0, 0, checked_ == 1 ? boxImages_[1] : boxImages_[0], 0);
  if (!captionWaits_)
    canvas->DrawText(captionX_, kCaptionY, text_.c_str(), textColour_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DCheckCL::DrawM")
}
