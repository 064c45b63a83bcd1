#include "Game/Web/WebBoxSeam.h"

#include "Game/Web/GWebBoxMgr.h"

bool WebBoxSeam::GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                      const std::string& address, const std::string& options, RDWndBaseCL*) {
  WebBoxParam param;
  param.name = name;
  param.x = x;
  param.y = y;
  param.width = width;
  param.height = height;
  param.url = address;
  param.options = options;
  return GWebBoxMgr::GetInstance()->NewWebBox(std::move(param)) != 0;
}

bool WebBoxSeam::GWebBoxMgr_FindWebBox(const std::string& name) {
  const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
  return boxes && boxes->FindWebBox(name);
}

bool WebBoxSeam::GWebBoxMgr_IsWebBoxShow(const std::string& name) {
  const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
  return boxes && boxes->IsWebBoxShow(name) != 0;
}

void WebBoxSeam::GWebBoxMgr_ShowWebBox(const std::string& name) {
  if (GWebBoxMgr* boxes = GWebBoxMgr::Existing())
    boxes->ShowWebBox(name);
}

void WebBoxSeam::GWebBoxMgr_CloseWebBox(const std::string& name) {
  if (GWebBoxMgr* boxes = GWebBoxMgr::Existing())
    boxes->CloseWebBox(name);
}

void WebBoxSeam::GWebBoxMgr_ClearWebBox() {
  if (GWebBoxMgr* boxes = GWebBoxMgr::Existing())
    boxes->ClearWebBox();
}

bool WebBoxSeam::GWebBoxMgr_IsWebBoxAtPoint(int32_t x, int32_t y) {
  const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
  return boxes && boxes->IsWebBoxAtPoint(x, y);
}
