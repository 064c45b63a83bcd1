#pragma once
// The game's modal message box: a text ("MessageText", a rich edit), up to
// two buttons ("MessageBox_OK", "MessageBox_Cancle") and the check box
// "GUICheck" ("下次不再显示"). Made by any caller with a window name, a box
// type and a button style (0 OK only, with OK moved where Cancel was; 1 OK
// and Cancel; 2 none), always on the layout "MessageBox"; it centres itself
// on the logical canvas, becomes the top modal dialog of the UI manager and
// is released by its parent after it closes.
//
// The box type picks the OK action:
//   0 none: OK raises 4001 {box, 1, 0, 0} on the box, then closes;
//   1 sends 3:34 with the first 8 bytes of the user data (an item id);
//   2 leaves the world and returns to the server selection;
//   4, 5 send the user data as a whole message record (nothing without);
//   6 its OK button opens the third server-list address (pay page), no
//     other action; Enter runs the plain OK action;
//   7 the session's checking notice (no buttons);
//   8 asks the session manager to retry its gates.
// Cancel raises 4002 {box, 0, 0, 0} and closes; type 1 then marks the item
// windows for refresh, type 8 leaves the game bar's way (when in the world)
// and returns to the server selection. Enter runs the OK action (no 4001,
// no address) except on a box without buttons, which a holder keeps and
// closes itself: there Enter does nothing.
//
// Type table (process-wide, in memory only): a flag per box type, 1 for a
// type not in it and for type 0. A box of a type other than 0 shows
// "GUICheck" while the flag is 1; answering it (OK or Cancel) stores "not
// ticked" as the flag, so a creator that reads 0 skips the box for the rest
// of the run.
//
// Whatever closes the box (OK, Cancel, Enter, its holder, a bulk close), the
// session manager's box slot forgets it when it is there.
//
// User data: a heap record allocated with ::operator new (MakeUserData
// does it for a record type); the box frees it when OK is handled and when
// it is destroyed. Children missing from the layout are skipped. Game
// thread only. Failures: the catch-all convention
// ("MessageBoxCL::<operation>").
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "GUI/src/RDWnd2DBaseCL.h"

class MessageBoxCL : public RDWnd2DBaseCL {
public:
  enum ButtonStyle : int32_t { kOkOnly = 0, kOkCancel = 1, kNoButtons = 2 };
  static constexpr uint32_t kPayOkImage = 0x7159A3D8;
  static constexpr uint32_t kCheckCaptionColour = 0xFFFFFFFF;
  static constexpr const char* kLayout = "MessageBox";

  MessageBoxCL(const std::string& name, int32_t type, int32_t buttonStyle);
  ~MessageBoxCL() override;

  bool DrawM(ICanvas* canvas) override;
  bool OnKeyDownM(uintptr_t key, intptr_t lparam) override;
  void CloseM() override;

  void SetMessageText(const std::string& text);
  // The text last set (markup as given).
  const std::string& GetMessageText() const { return text_; }
  // Type and user data; "GUICheck" is left as it is.
  void SetTypeAndData(int32_t type, void* record);
  void SetUserData(void* record);
  void* GetUserData() const { return userData_; }
  // A copy of a plain record as user data.
  template <class T>
  requires std::is_trivially_copyable_v<T>
  static void* MakeUserData(const T& record) {
    void* data = ::operator new(sizeof(T));
    std::memcpy(data, &record, sizeof(T));
    return data;
  }
  // The type, and "GUICheck" shown exactly when its flag is not 0.
  void SetBoxType(int32_t type);
  int32_t GetBoxType() const { return type_; }
  // Shows Cancel only for style 1, OK for styles 0 and 1; moves nothing.
  void SetButtonStyle(int32_t style);
  int32_t GetButtonStyle() const { return style_; }
  void SetCheckVisible(int32_t visible);
  void SetParamString(const std::string& text) { param_ = text; }
  std::string GetParamString() const { return param_; }

  // The type table, usable without a box; setting type 0 is ignored.
  static int32_t GetCheckState(int32_t type);
  static void SetCheckState(int32_t type, int32_t flag);
  // Empties the table. For tests.
  static void ResetCheckStatesForTest();
  // Whether the pointer names a box that exists now (made and not yet
  // destroyed); the pointer is only compared, never followed.
  static bool IsLiveBox(const MessageBoxCL* box);

  // The button handlers (release inside the button, or no sender).
  void OnOkButton(EventDataD event);
  void OnCancelButton(EventDataD event);
  // The OK action (also Enter's).
  void DoOkAction();

private:
  void FreeUserData();
  // The answer goes into the type table (when "GUICheck" exists and the
  // type is not 0).
  void StoreCheckAnswer();
  void LeaveWorld();

  int32_t type_ = 0;
  int32_t style_ = kOkCancel;
  void* userData_ = nullptr;
  int32_t checkFlag_ = 0;
  std::string param_;
  std::string text_;
  bool sessionTold_ = false;
};
