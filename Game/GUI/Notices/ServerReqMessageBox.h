#pragma once
// The server's own question box (layout "SeverReqMessageBox"): its text
// ("MessageText") and one or two answer buttons the server labels; the
// button clicked goes back as 3:199 with the request id and the button's
// position (0 or 1, whatever number the server's tag carried), and the box
// closes. "Close" and ESC close it without an answer. With no label or
// more than two there are no answer buttons: only "Close" or ESC end it.
// Centred on the logical screen, the top modal pop-up dialog while open;
// the UI manager releases it after it closes. Game thread only. Failures:
// the catch-all convention ("ServerReqMessageBox::<operation>"); a missing
// layout throws from the constructor (int 0).
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class ServerReqMessageBox : public RDWnd2DBaseCL {
public:
  static constexpr const char* kName = "SeverReqMessageBox";
  static constexpr uint32_t kTextColour = 0xFFFEE24E;
  static constexpr uint32_t kButtonImage = 0x713FB754;
  static constexpr int32_t kButtonY = 110;
  static constexpr int32_t kOneButtonX = 127;
  static constexpr int32_t kFirstButtonX = 60;
  static constexpr int32_t kButtonStep = 150;

  explicit ServerReqMessageBox(const std::string& name);
  ~ServerReqMessageBox() override;

  void CloseM() override;

  void SetRequestID(uint32_t id) { requestId_ = id; }
  uint32_t GetRequestID() const { return requestId_; }
  // One or two labels make the answer buttons "Button0" and "Button1";
  // any other count makes none and keeps nothing.
  void SetButtons(const std::vector<std::string>& labels);
  // Appends the text (display markup allowed) to "MessageText".
  void SetMessageText(const std::string& text);

  void OnAnswer(EventDataD event);
  void OnClose(EventDataD event);

  const std::vector<std::string>& GetLabels() const { return labels_; }

private:
  uint32_t requestId_ = 0xFFFFFFFFu;
  std::vector<std::string> labels_;
};
