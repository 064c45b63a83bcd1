#pragma once
// The web-view seam as the web box manager serves it: the game's calls go
// to GWebBoxMgr, reads never start the web thread (only a new box does).
// Game thread.
#include "Game/Seams/WebViewSeam.h"

class WebBoxSeam : public WebViewForm {
public:
  bool GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                            const std::string& address, const std::string& options, RDWndBaseCL* owner) override;
  bool GWebBoxMgr_NewServerWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                  const std::string& address, const std::string& options) override;
  bool GWebBoxMgr_FindWebBox(const std::string& name) override;
  bool GWebBoxMgr_IsWebBoxShow(const std::string& name) override;
  void GWebBoxMgr_ShowWebBox(const std::string& name) override;
  void GWebBoxMgr_CloseWebBox(const std::string& name) override;
  void GWebBoxMgr_ClearWebBox() override;
  bool GWebBoxMgr_IsWebBoxAtPoint(int32_t x, int32_t y) override;
};
