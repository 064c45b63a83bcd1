#pragma once
// A page of the role window drawn on its own picture: the layout's image
// id is kept when the canvas has that picture (the page then takes the
// picture's size), else 0 and the size stays; the picture is drawn at the
// page's corner before its children. Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RoleImagePage : public RDWnd2DBaseCL {
public:
  RoleImagePage(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {}

  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  uint32_t GetPageImage() const { return pageImage_; }

private:
  uint32_t pageImage_ = 0;
};
