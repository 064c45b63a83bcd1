#pragma once
// The frame interface of animated images.
#include <cstdint>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class IAnimTexture {
public:
  virtual ~IAnimTexture() = default;
  virtual IAnimTexture* GetSelf() { return this; }
  virtual int32_t GetFrameCounter() = 0;
  virtual void SetFrameCounter(int32_t counter) = 0;
  virtual int32_t GetFrameCount() = 0;
  virtual int32_t GetFrameInterval() = 0;
  virtual void SetFrameInterval(int32_t interval) = 0;
  // Empty when the index is negative or not below the frame count.
  virtual RDSmartPtr<ITexture>& GetFrame(RDSmartPtr<ITexture>& out, int32_t index) = 0;
};
