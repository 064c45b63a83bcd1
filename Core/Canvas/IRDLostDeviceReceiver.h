#pragma once
// Told by the canvas around a device reset: LostDevice before (release what
// the reset would invalidate), ResetDevice after (make it again). The canvas
// never owns a receiver.
class IRDLostDeviceReceiver {
public:
  virtual ~IRDLostDeviceReceiver() = default;
  virtual bool LostDevice() = 0;
  virtual bool ResetDevice() = 0;
};
