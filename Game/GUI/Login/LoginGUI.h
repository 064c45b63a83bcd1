#pragma once
// The account login screen, shown once the gate of the chosen area is
// connected. The user types an account and a password (or uses the
// password keyboard) and confirms; the window sends one login request
// 1:0 carrying the lower-cased account, a 16-byte proof
// MD5(MD5(account + password) + random code) and the machine's adapter
// text. Only the proof leaves the window: the password is never logged,
// stored or shown (the edit masks it), and the window's buffers holding it
// or its first digest are wiped after use.
//
// The proof needs the code the gate sends once connected: a login confirmed
// before it came is held (up to five seconds, then sent without it) and
// sent as it comes, "Confirm" greyed meanwhile.
//
// One request at a time: while ClientEnvCL::loginCounter is above 0 Enter
// and "Confirm" start nothing ("Confirm" is greyed); the counter is held at
// 0 or above, so an answer the window never asked for cannot open the way
// to a second request; nor can Enter once the login was accepted. An
// accepted login opens the door (StartOpenDoor):
// two seconds of animation, then the window closes and the held role
// selection is shown (skipped when there is none).
//
// Built on the layout "LoginGUI"; held by the form manager (LoginGUI).
// Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DEditCL;

class LoginGUI : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kFlameFirstImage = 1076800000;
  static constexpr uint32_t kDoorFirstImage = 1076900000;
  static constexpr const char* kFlameSound = "Sound/UI/denglu_huoyansheng";
  static constexpr const char* kDoorSound = "Sound/UI/denglu_kaimensheng";
  static constexpr const char* kRegisterBoxName = "注册帐号";
  static constexpr const char* kBlockerName = "EnableLoginGUIBtns";

  explicit LoginGUI(const std::string& name);
  ~LoginGUI() override;

  void UpDatedataM() override;
  void CloseM() override;
  // Enter (13) with no pop-up dialog open starts a login and is taken;
  // every other key is not.
  bool OnKeyDownM(uintptr_t key, intptr_t lparam) override;

  // Checks the input and sends the request (see the file's note); stores
  // the account name after every attempt with a name.
  void Login();
  // The proof from the edits' texts and the stored random code; left as it
  // was when account and password are both empty.
  void MakePasswordDigest();
  // Keeps the typed name in ClientEnvCL and, with the start settings,
  // remembers it there (only while "SaveLoginName" is ticked) and saves
  // them.
  void StoreLoginName();
  // True after an accepted login: hides the inputs and starts the door;
  // false stops the door's sound.
  void StartOpenDoor(bool open);
  void CloseKeyboard();
  // False puts a desktop-wide blocker ("EnableLoginGUIBtns", a modal pop-up
  // dialog taking every click and key) over the screen; true removes it.
  void EnableLoginGUIBtns(bool enable);
  // The register web box's events: 1 (closed) lifts the blocker of the
  // login window the form manager holds; others are ignored.
  static void OnWebBoxEvent(int event, int result, const std::string& name, const std::string& address);

  void OnConfirm(EventDataD event);
  void OnEditEnter(EventDataD event);
  void OnBack(EventDataD event);
  void OnRegister(EventDataD event);
  void OnChangePassWord(EventDataD event);
  void OnKeyboard(EventDataD event);

  const std::array<uint8_t, 16>& GetPasswordProof() const { return proof_; }
  bool IsDoorOpening() const { return doorOpening_; }
  uint32_t GetFlameInterval() const { return flameInterval_; }
  int32_t GetFlameCounter() const { return flameCounter_; }

private:
  RDWnd2DEditCL* Edit(const char* name);
  // The account as sent: the name edit's text, A-Z lowered.
  std::string AccountName();
  // A held login has waited its time for the gate's code: it goes without.
  bool CodeWaitOver() const;

  std::array<uint8_t, 16> proof_{};
  bool heldForCode_ = false; // a login waits for the gate's code
  uint32_t heldSince_ = 0;
  bool doorOpening_ = false;
  uint32_t doorStart_ = 0;
  RDPoint doorFrom_{};
  uint32_t flameInterval_ = 100;
  uint32_t flameLast_ = 0;
  int32_t flameCounter_ = 0;
  uint16_t flameSound_ = 0;
  uint16_t doorSound_ = 0;
};

// The machine's adapter address as the login request carries it:
// "00-1a-2b-3c-4d-5e" of the first adapter with a real address, at most 32
// characters; empty when there is none or the system refuses the query.
std::string GetAdapterMacText();
