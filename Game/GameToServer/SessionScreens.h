#pragma once
// What the session shows the player, as a seam the window manager fills in
// later: the message boxes of a lost link and of no usable gate, closing the
// server selection and opening the login window once connected, and the
// actions of those boxes.
//
// Until screens are installed, a box is shown through Wnd::ShowMessageBox
// (which tests and tools can catch with its sink) and counts as closed at
// once without OK; the window calls do nothing.
//
// Game thread only.
#include <string_view>

class MessageBoxCL; // the window manager's message box

class SessionScreens {
public:
  virtual ~SessionScreens() = default;
  // A "MessageBox" layout box with the text, box type (which selects its OK
  // action) and button style (0 OK, 1 OK and Cancel, 2 none); the box, or
  // null when none stays open.
  virtual MessageBoxCL* OpenMessageBox(std::string_view text, int boxType, int buttonStyle) = 0;
  // The flag of a box type: non-zero shows the box's "do not show again"
  // check box.
  virtual void SetCheckState(int boxType, int flag) = 0;
  virtual void CloseServerSelect() = 0;
  virtual void ShowLoginGUI() = 0;
  // Back to the server selection (the OK of a lost link's box).
  virtual void ShowServerSelect() = 0;
};

// The installed screens, or the default ones.
SessionScreens& GetSessionScreens();
// Installs screens (null: the default); the caller keeps them alive.
void InstallSessionScreens(SessionScreens* screens);

// Box types the session opens.
enum SessionBoxType : int {
  kSessionBoxLinkLost = 2,  // "与服务器断开连接": OK returns to the server selection
  kSessionBoxChecking = 7,  // the checking-network box the game's main object keeps
  kSessionBoxNoNetwork = 8, // "无可用网络连接，是否重试？": OK tests the gates again
};

// The OK action of a session box: type 2 clears the in-game and
// auto-reconnect flags and returns to the server selection; type 8 tests the
// gates again and empties the session manager's box slot. Other types do
// nothing here.
void OnSessionBoxOk(int boxType);
// A box closed, by OK or otherwise: the session manager's slot forgets it.
void OnSessionBoxClosed(MessageBoxCL* box);
