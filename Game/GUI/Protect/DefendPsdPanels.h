#pragma once
// The four second-password input panels, each sending one form request
// (3:31, function "main", type-9 values) to the game server:
//   DefendSetpsd    "设置密码"      the new password (typed twice);
//   DefendUnlock    "解锁"          the password;
//   DefendModifypsd "修改密码"      the old password, then the new one;
//   DefendRemovepsd "取消密码保护"  the password.
// A value is the MD5 digest of the typed bytes as 32 lower-case hex
// characters: the typed text never leaves, and every copy of it (the
// edits' buffers, the copies read for the checks, the digest bytes and the
// request record) is overwritten before it is freed. New passwords are 4
// to 8 bytes. A refused check opens a box "<panel>_MessageBox" with its
// text and sends nothing; after a request `Ok` stays disabled until the
// server's answer (OnFormResult): a non-empty text is a failure, which
// enables `Ok` again and activates the first edit on the next frame; an
// empty one is success, which updates the protection state, closes the
// panel, shows the success line in the chat and refreshes the hub.
//
// The first password edit is activated once the opening effect has run.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <initializer_list>
#include <string>

#include "Game/GUI/Protect/DefendWindow.h"

class RDWnd2DEditCL;

class DefendPsdPanel : public DefendWindow {
public:
  static constexpr int32_t kMaxChars = 20;

  ~DefendPsdPanel() override;

  void OnOk(EventDataD event);
  void OnFormResult(const std::string& result);
  void UpDatedataM() override;
  bool IsFocusSet() const { return m_bFocusSet; }
  // The protection state as the store holds it, shown: the icon closed
  // when nothing is left to do, the hub refreshed.
  static void ShowProtectionState();

protected:
  struct Label {
    const char* name;
    const char* text;
  };
  DefendPsdPanel(const std::string& name, const char* firstEdit, std::initializer_list<Label> labels,
                 std::initializer_list<const char*> edits);

  // The checks and the request; refusals through Refuse.
  virtual void Submit() = 0;
  virtual void OnSuccess() = 0;

  RDWnd2DEditCL* Edit(const char* name);
  // The box of the panel's refusals.
  void Refuse(const std::string& text);
  // Sends the form with the digests of the passwords, then disables `Ok`.
  void Send(const char* form, std::initializer_list<const std::string*> passwords);
  // Closes the icon of the heads-up display when it is there, a local
  // player exists and the role is unlocked; true when it did.
  static bool CloseIconWhenUnlocked();
  static void ShowSuccess(const char* text);

  int m_MinLen = 4;
  int m_MaxLen = 8;

private:
  const char* firstEdit_;
  bool m_bFocusSet = false;
};

class DefendSetpsd : public DefendPsdPanel {
public:
  static constexpr const char* kName = "DefendSetpsd";
  explicit DefendSetpsd(const std::string& name);

protected:
  void Submit() override;
  void OnSuccess() override;
};

class DefendUnlock : public DefendPsdPanel {
public:
  static constexpr const char* kName = "DefendUnlock";
  explicit DefendUnlock(const std::string& name);

protected:
  void Submit() override;
  void OnSuccess() override;
};

class DefendModifypsd : public DefendPsdPanel {
public:
  static constexpr const char* kName = "DefendModifypsd";
  explicit DefendModifypsd(const std::string& name);

protected:
  void Submit() override;
  void OnSuccess() override;
};

class DefendRemovepsd : public DefendPsdPanel {
public:
  static constexpr const char* kName = "DefendRemovepsd";
  explicit DefendRemovepsd(const std::string& name);

protected:
  void Submit() override;
  void OnSuccess() override;
};
