#pragma once
// What the second-password windows share: a desktop child named after its
// layout, sized to its visible children, draggable, closed by ESC, brought
// to the top when activated, placed from the window position store under
// its name (else at 23 % and 20 % of the screen) and stored there again by
// its destructor. "Close" and "Cancel" close it; the background pictures
// and the password images take no messages. A window calls
// FinishConstruction last: the opening effect starts there.
//
// The protection state lives in the client environment: propertyLock (a
// second password is set) and lockPasswordUnset (the role is locked).
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class DefendWindow : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kTextColour = 0xFFC08B63;
  static constexpr uint32_t kGreyColour = 0xBCC0BCBC;
  static constexpr uint32_t kTopStyle = 256;
  static constexpr int32_t kDefaultXPercent = 23;
  static constexpr int32_t kDefaultYPercent = 20;

  explicit DefendWindow(const std::string& name);
  ~DefendWindow() override;

  void OnClose(EventDataD event);

  static bool HasLocalPlayer();
  // The live desktop child of that name, or null.
  static RDWndBaseCL* FindOpen(const std::string& name);
  // Closes the open window of that name, else makes one; nothing without a
  // desktop.
  template <class Window>
  static void Toggle(const char* name) {
    if (RDGetDeskTop() == nullptr)
      return;
    if (RDWndBaseCL* open = FindOpen(name)) {
      open->CloseM();
      return;
    }
    try {
      new Window(name);
    } catch (...) {
      // The layout is missing: the toolkit has said so already.
    }
  }

protected:
  void FinishConstruction();
};
