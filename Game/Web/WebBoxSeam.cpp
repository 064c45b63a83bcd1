/*
 * Passes the game's web box calls on to the manager. Only the two calls that open a box use
 * GetInstance, which may make the manager and start its web thread. The others ask Existing, so a
 * query or a close starts nothing: without a manager the queries answer false and the commands do
 * nothing.
 */
#include "Game/Web/WebBoxSeam.h"

#include "Game/Web/GWebBoxMgr.h"

namespace {
// Leaves `owner` null, since no page's box stands behind these requests.
bool NewBoxFor(WebBoxSource source, const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
               const std::string& address, const std::string& options) {
  WebBoxParam param;
  param.name = name;
  param.x = x;
  param.y = y;
  param.width = width;
  param.height = height;
  param.url = address;
  param.options = options;
  param.source = source;
  // True means the request was accepted; a new box is still to be made on the web thread.
  return GWebBoxMgr::GetInstance()->NewWebBox(std::move(param)) != 0;
}
} // namespace

// The window argument is ignored.
bool WebBoxSeam::GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                      const std::string& address, const std::string& options, RDWndBaseCL*) {
  return NewBoxFor(WebBoxSource::Client, name, x, y, width, height, address, options);
}

// The source set here is what puts the box under the server's limit.
bool WebBoxSeam::GWebBoxMgr_NewServerWebBox(const std::string& name, int32_t x, int32_t y, int32_t width,
                                            int32_t height, const std::string& address, const std::string& options) {
  return NewBoxFor(WebBoxSource::Server, name, x, y, width, height, address, options);
}

bool WebBoxSeam::GWebBoxMgr_FindWebBox(const std::string& name) {
  const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
  return boxes && boxes->FindWebBox(name);
}

// False covers a hidden box as well as a missing one.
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
