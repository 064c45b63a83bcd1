#include "GUI/src/RDWnd2DRadioCL.h"

#include "Core/Log/CatchAll.h"

RDWnd2DRadioCL::RDWnd2DRadioCL(const std::string& name, RDWnd2DBaseCL* parent, int32_t x, int32_t y, uint32_t imageId,
                               uint32_t style)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DRadioCL));
  SetPosM(x, y);
  imageId_ = imageId;
  RD_CATCH("RDWnd2DRadioCL::RDWnd2DRadioCL")
}
