/*
 * Runs the second-password panels from the typed text to the server's answer. A panel's Submit
 * copies and checks the text, wipes the edits and calls Send, which submits MD5 digests under the
 * panel's form name and disables Ok. OnFormResult then enables Ok again or calls OnSuccess, which
 * closes the panel and brings the icon or the hub in line with ClientEnvCL. The base class does
 * the shared work; the four panels supply labels, checks, form name and success steps.
 */
#include "Game/GUI/Protect/DefendPsdPanels.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/MD5.h"
#include "Core/Util/WipeBytes.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Protect/DefendIcon.h"
#include "Game/GUI/Protect/DefendPanel.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr uint8_t kDigestValueKind = 9;
constexpr const char* kFormFunction = "main";

// A password read out of its edit; overwritten when it goes.
class TypedPassword {
public:
  explicit TypedPassword(RDWnd2DEditCL* edit) {
    // Copied straight from the edit's buffer: no temporary is left behind.
    const char* text = edit != nullptr ? edit->GetRDString().GetStr() : nullptr;
    // A non-null text implies a non-null edit, so the edit can be used here. A missing edit leaves
    // the password empty, and Submit refuses it as not entered.
    if (text != nullptr)
      text_.assign(text, edit->GetRDString().size());
  }
  ~TypedPassword() { WipeString(text_); }
  // Not copyable, so the plain text is not spread to further buffers that would each need wiping.
  TypedPassword(const TypedPassword&) = delete;
  TypedPassword& operator=(const TypedPassword&) = delete;

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  size_t Bytes() const { return text_.size(); }

private:
  std::string text_;
};

void WipeEdit(RDWnd2DEditCL* edit) {
  if (edit != nullptr)
    edit->WipeTextM();
}

// Lower-case hex of the MD5 digest of the bytes.
void DigestHex(const std::string& text, char (&hex)[33]) {
  // 16 bytes become 32 hex digits, which with the terminator fill the 33 characters of hex.
  uint8_t digest[16];
  MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), digest);
  MD5::ToHexString(hex, digest, false);
  // The raw digest is overwritten too; the caller does the same with hex once it has copied it.
  WipeBytes(digest, sizeof digest);
}

std::string LengthText(const char* format, int limit) {
  char text[96];
  std::snprintf(text, sizeof text, format, limit);
  return text;
}

// Replaces the label's content with the text, one rich-edit line for each "\n" part. A label
// missing from the layout, or of another type, is skipped.
void SetLabel(RDWndBaseCL* panel, const char* name, const char* text) {
  auto* label = dynamic_cast<RDWnd2DRichEditCL*>(panel->TryFindChildM(name));
  if (label == nullptr)
    return;
  label->SetMsgEnableM(0);
  label->Clear();
  label->SetDefaultTextColor(DefendWindow::kTextColour);
  // "\n" breaks the line.
  const std::string all = text;
  size_t start = 0;
  // For "a\nb" the first round adds "a", ends the line and moves start to 2; the second adds "b",
  // finds no further break and stops. The <= admits a start just past the end, as after a trailing
  // "\n", where the last part is empty.
  while (start <= all.size()) {
    const size_t end = all.find('\n', start);
    const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty())
      label->AddString(line.c_str());
    if (end == std::string::npos)
      break;
    label->EndLine(true);
    start = end + 1;
  }
  label->Invalidate();
}

} // namespace

// firstEdit is kept as a pointer for later focus calls, so it must outlive the panel; the panels
// here pass string literals.
DefendPsdPanel::DefendPsdPanel(const std::string& name, const char* firstEdit, std::initializer_list<Label> labels,
                               std::initializer_list<const char*> edits)
    : DefendWindow(name), firstEdit_(firstEdit) {
  for (const Label& label : labels)
    SetLabel(this, label.name, label.text);
  for (const char* editName : edits)
    if (RDWnd2DEditCL* edit = Edit(editName)) {
      edit->SetIsPassWord(true);
      edit->SetMaxCharNum(kMaxChars);
    }
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Ok")))
    ok->AddLButtonUpCB(WndEventCB(this, &DefendPsdPanel::OnOk));
}

DefendPsdPanel::~DefendPsdPanel() {
  // Covers the edits of all the panels; a name that this panel's layout lacks gives null, which
  // WipeEdit ignores.
  RD_TRY
  // Whatever is still typed goes with the panel.
  for (const char* editName : {"EditPasswordO", "EditPassword", "EditPasswordC"})
    WipeEdit(Edit(editName));
  RD_CATCH_IN_DESTRUCTOR("DefendPsdPanel::~DefendPsdPanel")
}

RDWnd2DEditCL* DefendPsdPanel::Edit(const char* name) { return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(name)); }

void DefendPsdPanel::OnOk(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  Submit();
  RD_CATCH("DefendPsdPanel::OnOk")
}

// Shows a local message and sends nothing. It leaves Ok enabled, so the player can correct the
// input and press it again.
void DefendPsdPanel::Refuse(const std::string& text) {
  RD_TRY
  auto* box = new MessageBoxCL(GetNameM() + "_MessageBox", 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
  box->SetCloseByESCM(true);
  RD_CATCH("DefendPsdPanel::Refuse")
}

// Sends one digest for each password, in the order given, so the position tells the server which
// is which. The entries of values are not bounds-checked here; the panels pass one or two
// passwords.
void DefendPsdPanel::Send(const char* form, std::initializer_list<const std::string*> passwords) {
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  std::strncpy(request->formName, form, sizeof request->formName - 1);
  std::strncpy(request->sectionName, kFormFunction, sizeof request->sectionName - 1);
  uint16_t count = 0;
  for (const std::string* password : passwords) {
    auto& value = request->values[count++];
    value.kind = kDigestValueKind;
    char hex[33];
    DigestHex(*password, hex);
    std::memcpy(value.valueText, hex, sizeof hex);
    WipeBytes(hex, sizeof hex);
  }
  request->valueCount = count;
  CNetMgr::GetInstance()->SendPkg(request.get());
  // The request still holds the digests, so it is overwritten before its memory is released.
  WipeBytes(request.get(), sizeof *request);
  // Ok stays disabled while the answer is pending, which prevents a second submission.
  // OnFormResult enables it again on a refusal.
  if (RDWndBaseCL* ok = TryFindChildM("Ok"))
    ok->SetEnableM(false);
}

// An empty result means success; any other text is a refusal.
void DefendPsdPanel::OnFormResult(const std::string& result) {
  RD_TRY
  if (!result.empty()) {
    // Refused: the player tries again; the server's text is not shown here.
    if (RDWndBaseCL* ok = TryFindChildM("Ok"))
      ok->SetEnableM(true);
    // Makes the next UpDatedataM put the focus back in the first edit, since the edits were wiped
    // on sending and must be typed again.
    m_bFocusSet = false;
    return;
  }
  OnSuccess();
  RD_CATCH("DefendPsdPanel::OnFormResult")
}

void DefendPsdPanel::UpDatedataM() {
  RD_TRY
  const bool opened = !IsShowEffect() || GetEffectAlpha() >= 1.0f;
  // Focus waits until the opening effect has reached full alpha, and is given once, so later
  // updates don't pull the player out of another edit.
  if (!m_bFocusSet && opened && !IsClosingM() && IsAliveM()) {
    if (RDWnd2DEditCL* edit = Edit(firstEdit_))
      edit->SetActiveM(true);
    // Set even when the edit is missing, so the search isn't repeated on each update.
    m_bFocusSet = true;
  }
  DefendWindow::UpDatedataM();
  RD_CATCH("DefendPsdPanel::UpDatedataM")
}

// Returns true only if it closed the icon. False covers a missing display or icon, no local
// player, and a role still locked.
bool DefendPsdPanel::CloseIconWhenUnlocked() {
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  DefendIcon* icon = hud != nullptr ? hud->GetDefendIcon() : nullptr;
  if (icon == nullptr || !HasLocalPlayer() || ClientEnvCL::Instance().lockPasswordUnset != 0)
    return false;
  icon->CloseM();
  return true;
}

void DefendPsdPanel::ShowSuccess(const char* text) { Tools::ShowTypeMessage(1, text, 0); }

void DefendPsdPanel::ShowProtectionState() {
  // Without a password the icon still leads to setting one.
  if (ClientEnvCL::Instance().propertyLock != 0)
    CloseIconWhenUnlocked();
  DefendPanel::RefreshDefendPanel();
}

DefendSetpsd::DefendSetpsd(const std::string& name)
    : DefendPsdPanel(name, "EditPassword",
                     {{"Desc",
                       "1. 设置密码后你角色内的财产将得到保护\n2. "
                       "下次登录生效，未解锁前角色内仓库与元宝无法使用。"},
                      {"Password", "请设置二级密码"},
                      {"PasswordC", "请确认二级密码"}},
                     {"EditPassword", "EditPasswordC"}) {
  FinishConstruction();
}

// Checks run in order and the first failure ends the attempt with the edits untouched, so the
// player can correct them. Lengths are counted in bytes, and both limits themselves are accepted.
void DefendSetpsd::Submit() {
  RDWnd2DEditCL* first = Edit("EditPassword");
  RDWnd2DEditCL* second = Edit("EditPasswordC");
  const TypedPassword password(first);
  if (password.Empty())
    return Refuse("请输入二级密码。");
  if (password.Bytes() < size_t(m_MinLen))
    return Refuse(LengthText("二级密码长度不能小于%d。", m_MinLen));
  if (password.Bytes() > size_t(m_MaxLen))
    return Refuse(LengthText("二级密码长度不能大于%d。", m_MaxLen));
  const TypedPassword confirmation(second);
  if (confirmation.Empty())
    return Refuse("请输入确认密码。");
  if (confirmation.Text() != password.Text())
    return Refuse("两次输入的密码不一致。");
  // The edits are emptied only once all checks have passed; the copies in TypedPassword last until
  // Submit returns, so Send can still read them.
  WipeEdit(first);
  WipeEdit(second);
  Send("设置密码", {&password.Text()});
}

void DefendSetpsd::OnSuccess() {
  CloseM();
  ShowSuccess("设置二级密码成功");
  // The result is ignored: the success message has been shown whether or not the icon goes.
  CloseIconWhenUnlocked();
  DefendPanel::RefreshDefendPanel();
}

DefendUnlock::DefendUnlock(const std::string& name)
    : DefendPsdPanel(
          name, "EditPassword",
          {{"Desc", "1. 解锁后角色内的财产使用不受限制。\n2. 建议定期修改二级密码。"}, {"Password", "请输入二级密码"}},
          {"EditPassword"}) {
  FinishConstruction();
}

// The edit is wiped before the check, as there is only one field to retype. Length is not tested
// here; judging the password is left to the server.
void DefendUnlock::Submit() {
  RDWnd2DEditCL* edit = Edit("EditPassword");
  const TypedPassword password(edit);
  WipeEdit(edit);
  if (password.Empty())
    return Refuse("请输入二级密码。");
  Send("解锁", {&password.Text()});
}

// The message and the hub's refresh depend on the icon being closed; otherwise the panel just
// closes.
void DefendUnlock::OnSuccess() {
  CloseM();
  // The notice that unlocks the role comes before this answer.
  if (CloseIconWhenUnlocked()) {
    ShowSuccess("解锁二级密码成功");
    DefendPanel::RefreshDefendPanel();
  }
}

DefendModifypsd::DefendModifypsd(const std::string& name)
    : DefendPsdPanel(name, "EditPasswordO",
                     {{"Desc", "1. 建议定期修改二级密码。\n2. 修改后下次登陆后生效。"},
                      {"PasswordO", "请输入原密码"},
                      {"Password", "请输入新密码"},
                      {"PasswordC", "请确认新密码"}},
                     {"EditPasswordO", "EditPassword", "EditPasswordC"}) {
  FinishConstruction();
}

// The old password is only checked for being present; the length limits apply to the new one. Each
// later field is read only after the earlier ones have passed.
void DefendModifypsd::Submit() {
  RDWnd2DEditCL* oldEdit = Edit("EditPasswordO");
  RDWnd2DEditCL* newEdit = Edit("EditPassword");
  RDWnd2DEditCL* confirmEdit = Edit("EditPasswordC");
  const TypedPassword old(oldEdit);
  if (old.Empty())
    return Refuse("请输入原始密码。");
  const TypedPassword password(newEdit);
  if (password.Empty())
    return Refuse("请输入新密码。");
  if (password.Bytes() < size_t(m_MinLen))
    return Refuse(LengthText("新密码长度不能小于%d。", m_MinLen));
  if (password.Bytes() > size_t(m_MaxLen))
    return Refuse(LengthText("新密码长度不能大于%d。", m_MaxLen));
  const TypedPassword confirmation(confirmEdit);
  if (confirmation.Empty())
    return Refuse("请输入确认新密码。");
  if (confirmation.Text() != password.Text())
    return Refuse("两次输入的新密码不一致。");
  WipeEdit(oldEdit);
  WipeEdit(newEdit);
  WipeEdit(confirmEdit);
  // The old password goes first and the new one second; swapping them would change the meaning of
  // the request.
  Send("修改密码", {&old.Text(), &password.Text()});
}

void DefendModifypsd::OnSuccess() {
  CloseM();
  ShowSuccess("修改二级密码成功");
  CloseIconWhenUnlocked();
  DefendPanel::RefreshDefendPanel();
}

DefendRemovepsd::DefendRemovepsd(const std::string& name)
    : DefendPsdPanel(
          name, "EditPassword",
          {{"Desc", "1. 取消后你的角色内财产将存在风险，建议不要取消二级密码。"}, {"Password", "请输入二级密码"}},
          {"EditPassword"}) {
  FinishConstruction();
}

// Follows the same steps as DefendUnlock::Submit; only the form name tells the server that the
// password is to be removed.
void DefendRemovepsd::Submit() {
  RDWnd2DEditCL* edit = Edit("EditPassword");
  const TypedPassword password(edit);
  WipeEdit(edit);
  if (password.Empty())
    return Refuse("请输入二级密码。");
  Send("取消密码保护", {&password.Text()});
}

// The icon is left alone here, because without a password it leads to the set panel.
void DefendRemovepsd::OnSuccess() {
  CloseM();
  ShowSuccess("取消密码保护成功");
  DefendPanel::RefreshDefendPanel();
}
