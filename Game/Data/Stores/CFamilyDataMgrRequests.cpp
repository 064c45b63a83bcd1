// The family requests the player makes, the prompts the store opens for
// them and for the chat centre's questions, and the refusals that come
// before a request the server would refuse.
#include <algorithm>
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr uint32_t kRefusalColour = 0xFFD10108;
// Follows the single refusals in OnClearApplicantsConfirmed and goes out even when the stored page
// held no applicants.
constexpr uint32_t kCmdRefuseAll = 32;
constexpr uint32_t kCmdListPage = 256;
constexpr uint32_t kListPageRows = 14;
constexpr uint8_t kLeaderTitle = 1;
constexpr uint8_t kDeputyTitle = 2;
constexpr int32_t kMsgBadFamilyName = 100134;
constexpr int32_t kMsgBadTitleName = 100135;
constexpr int32_t kMsgNoFreeTitle = 100136;
constexpr int32_t kMsgDisbandAtWar = 100137;
// Box texts made from server names hold at most this many bytes.
constexpr size_t kBoxTextBytes = 64;
// One byte more than the 255 passed as the length limit of the parting-words boxes, which leaves
// room for the terminating NUL.
constexpr size_t kPartingBytes = 256;

// The number handed to the input box when it opens. The box is given no callback here, unlike the
// OK / Cancel boxes, so this value is what tells one input from another.
enum FamilyInputPurpose : int32_t {
  kPurposeFamilyName = 3,
  kPurposeQuitWords = 6,
  kPurposeKickedWords = 7,
  kPurposeWarTarget = 12,
  kPurposeSiegeTarget = 13,
};

// What an alliance box keeps: the asking family's name.
struct AllianceBoxData {
  // Holds the name as received, not the shortened and markup-free form the box displays, because
  // the reply must name the same family.
  char familyName[256];
};

// A heap copy of a plain record, as a box keeps and frees its user data.
template <class T>
void* BoxUserData(const T& record) {
  // Raw operator new pairs with the raw operator delete in AskFamilyQuestion. No constructor or
  // destructor runs, so T must be trivially copyable; a record holding a std::string would break
  // here.
  void* data = ::operator new(sizeof(T));
  std::memcpy(data, &record, sizeof(T));
  return data;
}

WindowManagerSeam& RequestWindows() { return Seams::WindowManager(); }

template <class Request>
void SendFamilyRequest(const Request& request) {
  CNetMgr::GetInstance()->SendPkg(&request);
}

void Refuse(const char* line) { RequestWindows().Tools_AddTempSystemInfo(line, kRefusalColour, 0); }

// An input box on the desktop with its title and length; the entry is set
// only when given.
void OpenFamilyInput(int32_t purpose, const char* title, int32_t maxLength, const char* entry = nullptr) {
  WindowManagerSeam& windows = RequestWindows();
  InputBoxCL* box = windows.InputBoxCL_InputBoxCL("InputBox", RDGetDeskTop(), purpose, 1);
  if (!box)
    return;
  windows.InputBoxCL_SetTextM(box, title);
  windows.InputBoxCL_SetMaxTextLength(box, maxLength);
  // A null entry leaves the box's own text alone, while an empty string sets the text to empty.
  if (entry)
    windows.InputBoxCL_SetText(box, entry);
}

// An OK / Cancel box answered through the store; the box owns `userData`
// (freed at once when no box opens).
void AskFamilyQuestion(const std::string& text, MessageBoxAnswer answer, void* userData = nullptr) {
  WindowManagerSeam& windows = RequestWindows();
  MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1);
  // Ownership of userData passes to the box only through MessageBoxCL_SetUserData, so it has to be
  // released here. Deleting null does nothing, which covers the questions that keep no data.
  if (!box) {
    ::operator delete(userData);
    return;
  }
  windows.MessageBoxCL_SetMessageText(box, text);
  if (userData)
    windows.MessageBoxCL_SetUserData(box, userData);
  windows.MessageBoxCL_SetAnswer(box, std::move(answer));
}

void CloseOpenFamilyWindow() {
  WindowManagerSeam& windows = RequestWindows();
  if (windows.GUIFormManager_GetFamilyWnd())
    windows.GUIFormManager_CloseFamilyWnd();
}

// A server name inside a box text: at most the box's bytes, whole
// characters, and no markup of its own (the box reads the text's).
std::string BoxText(const char* format, std::string_view name) {
  char field[kBoxTextBytes];
  // The markup is removed before the cut, so the length limit applies to the characters that are
  // really shown.
  CopyTextField(field, sizeof field, Tools::PlainMarkupName(std::string(name)));
  char text[kBoxTextBytes];
  FormatBounded(text, sizeof text, format, field);
  return text;
}

} // namespace

// Shared gate of the four requests that carry a typed name. The title flag only picks the wording
// of the refusal; the tests are the same for both kinds.
bool CFamilyDataMgr::CheckName(const std::string& name, bool title) {
  // Only this copy is trimmed, and only of spaces. A name of three spaces is refused as empty,
  // while " ab " passes and is later sent with its spaces.
  std::string trimmed = name;
  Trim(trimmed, " ");
  if (trimmed.empty()) {
    Refuse(title ? "封号名称不能为空。" : "行会名称不能为空。");
    return false;
  }
  if (ProhibitWordFilter::GetLoadedInstance().HasAccountWord(name)) {
    RequestWindows().Tools_ShowMessage(title ? kMsgBadTitleName : kMsgBadFamilyName, nullptr);
    return false;
  }
  return true;
}

bool CFamilyDataMgr::AddRelation(const std::string& name, uint8_t kind) {
  if (!CheckName(name, false))
    return false;
  CClientCS::FamilyRelationAddReq request{};
  request.kind = kind;
  CopyTextField(request.familyName, sizeof request.familyName, name);
  SendFamilyRequest(request);
  return true;
}

bool CFamilyDataMgr::CreateFamily(const std::string& name) {
  if (!CheckName(name, false))
    return false;
  CClientCS::FamilyCreateReq request{};
  CopyTextField(request.familyName, sizeof request.familyName, name);
  SendFamilyRequest(request);
  return true;
}

bool CFamilyDataMgr::CreateTitle(const std::string& name) {
  if (!CheckName(name, true))
    return false;
  // Searches from 4 upwards, so titles created here never take ids 0 to 3. With 4 and 5 in use the
  // new title gets 6; with 4 to 19 all in use the result is -1.
  const int32_t id = FindFreeTitleId(false);
  if (id < 0) {
    RequestWindows().Tools_ShowMessage(kMsgNoFreeTitle, nullptr);
    // The name itself was acceptable, so true lets the input box close although nothing was sent.
    return true;
  }
  CClientCS::FamilyTitleEditReq request{};
  request.titleIndex = uint8_t(id);
  CopyTextField(request.titleName, sizeof request.titleName, name);
  SendFamilyRequest(request);
  return true;
}

bool CFamilyDataMgr::RenameTitle(uint8_t titleId, const std::string& name) {
  // An empty name would produce the same request as DeleteTitle, so this check keeps a blank entry
  // from deleting the title.
  if (!CheckName(name, true))
    return false;
  CClientCS::FamilyTitleEditReq request{};
  request.titleIndex = titleId;
  CopyTextField(request.titleName, sizeof request.titleName, name);
  SendFamilyRequest(request);
  return true;
}

// Deleting is an edit with an empty name: the zero-initialised titleName is left as it is. The
// local title map is not touched here.
void CFamilyDataMgr::DeleteTitle(uint8_t titleId) {
  CClientCS::FamilyTitleEditReq request{};
  request.titleIndex = titleId;
  SendFamilyRequest(request);
}

// Membership is tested before the title, so a player without a family gets the message about the
// missing family. The name does not pass through CheckName.
void CFamilyDataMgr::InviteToFamily(const std::string& name) {
  if (info_.familyId == 0) {
    Refuse("你没有行会。");
    return;
  }
  if (info_.myTitleId != kLeaderTitle && info_.myTitleId != kDeputyTitle) {
    Refuse("你没有邀请权限。");
    return;
  }
  CClientCS::FamilyInviteReq request{};
  CopyTextField(request.name, sizeof request.name, name);
  SendFamilyRequest(request);
}

void CFamilyDataMgr::SetMemberTitle(uint64_t memberId) {
  CClientCS::FamilyMemberTitleReq request{};
  request.memberId = memberId;
  // The index is fixed at 0, so this request cannot give the member any other title.
  request.titleIndex = 0;
  SendFamilyRequest(request);
}

// Only sends the request; the stored members and their total stay as they are.
void CFamilyDataMgr::KickMember(uint64_t memberId) {
  CClientCS::FamilyMemberOpReq request{};
  request.memberId = memberId;
  SendFamilyRequest(request);
}

// An accept of 0 refuses, as the batch in OnClearApplicantsConfirmed does. The applicant page is
// not changed here.
void CFamilyDataMgr::AnswerApplicant(uint64_t applicantId, uint8_t accept) {
  CClientCS::FamilyApplyReplyReq request{};
  request.applicantId = applicantId;
  request.accept = accept;
  SendFamilyRequest(request);
}

// The words are not checked and may be empty. The window closes right after sending, without
// waiting for an answer, and the stored family data is left alone.
void CFamilyDataMgr::LeaveWithWords(const std::string& words) {
  CClientCS::FamilyLeaveReq request{};
  CopyTextField(request.partingWords, sizeof request.partingWords, words);
  SendFamilyRequest(request);
  CloseOpenFamilyWindow();
}

// First of two steps: OK here opens the parting-words input, and no leave request is sent until
// those words are entered.
void CFamilyDataMgr::QuitFamily() {
  AskFamilyQuestion("退出行会后, 贡献度等信息将清零, 是否确认要退出行会?",
                    [this](MessageBoxCL*, int32_t answer) { OnQuitConfirmed(answer); });
}

void CFamilyDataMgr::OnQuitConfirmed(int32_t answer) {
  if (answer == 1)
    OpenFamilyInput(kPurposeQuitWords, "临别赠言:", 255, "");
}

void CFamilyDataMgr::DisbandFamily() {
  if (info_.myTitleId != kLeaderTitle) {
    Tools::ShowErroeMessageBox("只有行会会长才可以解散行会");
    return;
  }
  // The leader is counted too, so a count of 1 means nobody else is left and disbanding may go on.
  if (info_.memberCount > 1) {
    Tools::ShowErroeMessageBox("行会中还有其他成员,无法解散行会,请先将其他成员全部开除");
    return;
  }
  // Either list being non-empty is enough to refuse; which families or castles it names is not
  // looked at.
  if (warList_.count != 0 || castleList_.count != 0) {
    RequestWindows().Tools_ShowMessage(kMsgDisbandAtWar, nullptr);
    return;
  }
  AskFamilyQuestion("请确认是否要解散行会(行会一旦解散,就无法恢复)",
                    [this](MessageBoxCL*, int32_t answer) { OnDisbandConfirmed(answer); });
}

void CFamilyDataMgr::OnDisbandConfirmed(int32_t answer) {
  if (answer != 1)
    return;
  // The temporary request lives until the whole call has returned, so the pointer given to SendPkg
  // stays valid during the send.
  SendFamilyRequest(CClientCS::FamilyDismissReq{});
  CloseOpenFamilyWindow();
}

void CFamilyDataMgr::ClearApplicants() {
  // Tests the total, not the number of entries held, since applicants may exist beyond the stored
  // page.
  if (applicants_.total == 0)
    return;
  AskFamilyQuestion("清空申请列表将会拒绝列表里的所有申请者!是否确认要继续?",
                    [this](MessageBoxCL*, int32_t answer) { OnClearApplicantsConfirmed(answer); });
}

void CFamilyDataMgr::OnClearApplicantsConfirmed(int32_t answer) {
  if (answer != 1)
    return;
  // Raised only around the loop: OnFamilyChanged reads it to skip a refresh for each refusal. It
  // is lowered again before the closing command is sent.
  batch_ = true;
  // The stored count is as received: the page holds no more slots than
  // this.
  const size_t slots = sizeof applicants_.applicants / sizeof applicants_.applicants[0];
  // With 50 slots, a received count of 70 gives 50 refusals and a count of 12 gives 12. Without
  // the limit the loop would read past the array.
  const size_t count = std::min<size_t>(applicants_.count, slots);
  for (size_t i = 0; i < count; ++i)
    AnswerApplicant(applicants_.applicants[i].playerId, 0);
  batch_ = false;
  SendFamilyCmd(kCmdRefuseAll);
}

// With a family the toggle has no effect and the list window is left alone.
bool CFamilyDataMgr::CheckHasFamily(bool toggleList) {
  if (info_.familyId != 0)
    return true;
  if (!toggleList)
    return false;
  WindowManagerSeam& windows = RequestWindows();
  if (windows.GUIFormManager_GetFamilyListWnd()) {
    windows.GUIFormManager_CloseFamilyListWnd();
  } else {
    FamilyCmdArgs first;
    // The start stays 0, so this asks for the first 14 rows. The window is not opened here;
    // OnFamilyList opens it when the page arrives.
    first.count = kListPageRows;
    SendFamilyCmd(kCmdListPage, first);
  }
  return false;
}

void CFamilyDataMgr::AskFamilyName() { OpenFamilyInput(kPurposeFamilyName, "请输入行会名称:", 20); }
void CFamilyDataMgr::AskWarTarget() { OpenFamilyInput(kPurposeWarTarget, "请输入要进行行会战的目标行会名称:", 20); }
void CFamilyDataMgr::AskSiegeTarget() { OpenFamilyInput(kPurposeSiegeTarget, "请输入要进行攻城战的目标城堡名称:", 12); }

// The id is copied into the box's user data, so several open invitations each answer with their
// own id.
void CFamilyDataMgr::OnInvitation(uint64_t invitationId, std::string_view familyName) {
  AskFamilyQuestion(
      BoxText("%s 行会邀请您加入, 是否同意?", familyName),
      [this](MessageBoxCL* box, int32_t answer) { OnInvitationAnswer(box, answer); }, BoxUserData(invitationId));
}

void CFamilyDataMgr::OnInvitationAnswer(MessageBoxCL* box, int32_t answer) {
  const void* kept = RequestWindows().MessageBoxCL_GetUserData(box);
  if (!kept)
    return;
  CClientCS::FamilyInviteReplyReq request{};
  // The untyped user data is the 8-byte invitation id stored by OnInvitation, and it is sent back
  // in familyId. The field must keep the width of the stored value, or the copy would read the
  // wrong number of bytes.
  std::memcpy(&request.familyId, kept, sizeof request.familyId);
  // Any answer other than 1 is still sent, as a refusal; only missing user data suppresses the
  // reply.
  request.accept = answer == 1 ? 1 : 0;
  SendFamilyRequest(request);
}

void CFamilyDataMgr::OnAllianceRequest(std::string_view familyName) {
  AllianceBoxData kept{};
  CopyTextField(kept.familyName, sizeof kept.familyName, familyName);
  AskFamilyQuestion(
      BoxText("%s行会请求与您的行会结盟, 是否同意?", familyName),
      [this](MessageBoxCL* box, int32_t answer) { OnAllianceAnswer(box, answer); }, BoxUserData(kept));
}

void CFamilyDataMgr::OnAllianceAnswer(MessageBoxCL* box, int32_t answer) {
  const auto* kept = static_cast<const AllianceBoxData*>(RequestWindows().MessageBoxCL_GetUserData(box));
  if (!kept)
    return;
  CClientCS::FamilyAllyReplyReq request{};
  CopyTextField(request.familyName, sizeof request.familyName,
                std::string_view(kept->familyName, strnlen(kept->familyName, sizeof kept->familyName)));
  request.accept = answer == 1 ? 1 : 0;
  SendFamilyRequest(request);
}

void CFamilyDataMgr::OnKicked(const CClientCS::FamilyKickedNtf& record) {
  // The wars, castles and alliances are the game server's: they stay.
  ResetData(false);
  // There may be no player object at this moment; the stored data is reset either way.
  if (RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf())
    self->SetFamilyName("");
  const std::string_view leader(record.leaderName, strnlen(record.leaderName, sizeof record.leaderName));
  // Without a leader name there is nobody to address, so the kick is handled silently and no words
  // box opens.
  if (leader.empty())
    return;
  // Taken from the message because the store's own family information has just been reset.
  const std::string_view family(record.familyName, strnlen(record.familyName, sizeof record.familyName));
  char words[kPartingBytes];
  // The views carry no terminator of their own, so each is printed with an explicit length, which
  // the format requires as an int.
  FormatBounded(words, sizeof words, "您被 %.*s 行会的 %.*s 会长 踢出了行会", int(family.size()), family.data(),
                int(leader.size()), leader.data());
  OpenFamilyInput(kPurposeKickedWords, "临别赠言:", 255, words);
}
