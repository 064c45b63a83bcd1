#pragma once
// What the session shows the player goes through the window manager's seam
// (Game/Seams/WindowManagerSeam.h): the message boxes of a lost link and of
// no usable gate ("MessageBox" layout boxes whose type selects the OK
// action), closing the server selection and opening the login window once
// connected. Here: the box types the session opens and the actions of their
// buttons, which the window manager calls.
//
// Game thread only.

class MessageBoxCL; // the window manager's message box

// Box types the session opens.
enum SessionBoxType : int {
  kSessionBoxLinkLost = 2,  // "与服务器断开连接": OK returns to the server selection
  kSessionBoxChecking = 7,  // the checking-network box the game's main object keeps
  kSessionBoxNoNetwork = 8, // "无可用网络连接，是否重试？": OK tests the gates again
};

// Opens a "MessageBox" layout box with the text, box type and button style
// (0 OK, 1 OK and Cancel, 2 none) through the seam; the box, or null when
// none stays open.
MessageBoxCL* OpenSessionBox(const char* text, int boxType, int buttonStyle);
// The box of a lost session: a "MessageBox" layout box of type 0, OK only,
// with the text, whose OK returns to the server selection
// (MessageBoxCL::SetTypeAndData with kSessionBoxLinkLost); the box, or null.
MessageBoxCL* OpenLeaveBox(const char* text);

// The OK action of a session box: type 2 clears the in-game and
// auto-reconnect flags and returns to the server selection; type 8 tests the
// gates again and empties the session manager's box slot. Other types do
// nothing here.
void OnSessionBoxOk(int boxType);
// A box closed, by OK or otherwise: the session manager's slot forgets it.
void OnSessionBoxClosed(MessageBoxCL* box);
