// Every name menu over one table: the chat window's, the target portrait's,
// the friend panel's, the ranking window's and the consignment house's,
// each opened for the player "Ann" (id 9) its own way (a stored name, a role
// in the scene, a selected row), each item's sends through the real router
// and stores, its clipboard, chat input and windows; then the cases where a
// menu has nobody to act on, and a name too long for the details request.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/GuiEvents.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Chat/ChatWindowMenu.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Market/DealerWndMenu.h"
#include "Game/GUI/Social/FriendInfoWnd.h"
#include "Game/GUI/Social/NameMenuActions.h"
#include "Game/GUI/Social/RankWnd.h"
#include "tests/Game/GUI/Market/DealerRecords.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace rankwnd {
namespace {

constexpr uint64_t kAnnId = 9;
constexpr uint64_t kElder = 0x3000000000000001ull; // an NPC id

// The local player talking to an NPC (the house stays open only near one).
class TalkingSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void TalkTo(uint64_t npcId) { m_destNpcId = npcId; }
};

class NameMenusTest : public friendwnd::FriendWindowTest {
protected:
  void SetUp() override {
    CRankDataMgr::GetInstance()->ClearData();
    FriendWindowTest::SetUp();
    // Me again, beside the elder (the consignment house closes away from
    // the NPC talked to).
    NpcAppearRecord elder;
    elder.id = kElder;
    elder.npcId = 1;
    elder.cellX = 10;
    elder.cellY = 10;
    GameSence::Instance()->OnNPCAppear(elder);
    RDSmartPtr<TalkingSelf> me(NewPooledRole<TalkingSelf>(static_cast<ICanvas*>(canvas)));
    me->GetProperty()->GetProp() = self_->GetProperty()->GetProp();
    me->SetRoleName("Me");
    me->SetID(kSelfId);
    me->SetAlive(1);
    me->SetCellPos(12, 10);
    me->TalkTo(kElder);
    GameSence::Instance()->SetPlayerSelf(me.get());
    self_ = RDSmartPtr<CPlayerSelf>(me.get());
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CTeamDataMgr::GetInstance()->ClearTeam();
    // Ann in the scene beside Me, a family Me leads, Ann first in the level
    // ranking and the seller of a listing in the house; the friend panel
    // open (Ann becomes a friend for its own rows: the friend store asks no
    // friend it has).
    SRoleProp record;
    record.roleId = kAnnId;
    CopyTextField(record.name, sizeof record.name, "Ann");
    record.appearCellX = 11;
    record.appearCellY = 10;
    CPlayer* ann = GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), record);
    ASSERT_NE(ann, nullptr);
    ann->SetAlive(1);
    Receive("2:49 f1=5 f2=\"Owls\" f3=2 f4=0 f5=1");
    ASSERT_NE(OpenPanel(), nullptr);
    Forms()->ShowRankWnd();
    Settle();
    ASSERT_NE(Forms()->GetRankWnd(), nullptr);
    Forms()->GetRankWnd()->ShowRankList();
    Receive("2:51 f1=0 f2=60 f3=1 f4[0].f1=\"Ann\" f4[0].f2=9 f4[0].f3=1 f4[0].f4=2 f4[0].f5=\"Owls\"");
    RankList()->SetCurSelM(0, 0);
    Forms()->ShowDealerWnd();
    Settle();
    ASSERT_NE(House(), nullptr);
    Dispatch(dealer::SaleAnswer(1, 0, 1, 0, {{1, "Ann", 10, 5, 60, 7001}}));
    HouseList()->SetCurSelM(0, 0);
    chatMenu_.reset(new ChatWindowMenu("TestChatMenu", Hud()->GetChatWindow()));
    chatMenu_->SetName("Ann");
    portraitMenu_.reset(new OtherHeaderMenu("TestPortraitMenu"));
    portraitMenu_->targetId = kAnnId;
    Sent();
  }
  void TearDown() override {
    chatMenu_.reset();
    portraitMenu_.reset();
    Forms()->Close(GUIFormWindow::DealerWnd);
    Forms()->Close(GUIFormWindow::RankWnd);
    Settle();
    if (self_ != nullptr)
      self_->SetFollowPlayerID(0);
    GameSence::Instance()->RemovePlayer(kAnnId);
    GameSence::Instance()->RemoveNpc(kElder);
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CTeamDataMgr::GetInstance()->ClearTeam();
    CRankDataMgr::GetInstance()->ClearData();
    FriendWindowTest::TearDown();
  }

  static void Dispatch(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  static DealerWnd* House() { return Forms()->GetDealerWnd(); }
  static RDWnd2DListBoxCL* HouseList() {
    return House() != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(House()->TryFindChildM("GUI_LIST")) : nullptr;
  }
  static RDWnd2DListBoxCL* RankList() {
    RankWnd* ranks = Forms()->GetRankWnd();
    return ranks != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(ranks->TryFindChildM("RANK_LIST")) : nullptr;
  }
  // A menu's item chosen as its button raises it (1800).
  static void Raise(RDWnd2DPopupMenuCL* menu, int32_t id) {
    ASSERT_NE(menu, nullptr);
    menu->RaiseEventM(GuiEvent::kMenuChoose, EventDataD(menu, id, 0, 0));
  }
  std::function<void(int32_t)> Chooser(const std::string& menu) {
    if (menu == "chat")
      return [this](int32_t id) { Raise(chatMenu_.get(), id); };
    if (menu == "portrait")
      return [this](int32_t id) { Raise(portraitMenu_.get(), id); };
    if (menu == "friend")
      return [](int32_t id) {
        if (List("FriendLB")->GetRowCountM() == 0) {
          FriendList({{"Ann"}, {"Bob"}});
          List("FriendLB")->SetCurSelM(0, 0);
        }
        Raise(Menu(), id);
      };
    if (menu == "rank")
      return [](int32_t id) { Raise(Forms()->GetRankWnd()->GetMenu(), id); };
    return [](int32_t id) { Raise(House()->GetMenu(), id); };
  }
  static std::string Clipboard() {
    std::string pasted;
    return PasteFromClipboard(&pasted) ? pasted : "<none>";
  }
  static size_t CopiedLines() {
    const std::string view = ChatView();
    size_t n = 0;
    for (const char* line : {NameMenuActions::kNameCopied, RankWnd::kFamilyCopied})
      for (size_t at = view.find(line); at != std::string::npos; at = view.find(line, at + 1))
        ++n;
    return n;
  }
  // What an item did besides its sends, as "key=value" words: the
  // clipboard, the chat input, a line saying what was copied, the player
  // followed, private chats and the details panel opened.
  std::string Effects(size_t linesBefore) const {
    std::string out;
    const auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
    if (Clipboard() != "before")
      add("clip=" + Clipboard());
    if (const std::string input = Hud()->GetChatWindow()->GetInput()->GetTextM(); !input.empty())
      add("input=" + input);
    if (CopiedLines() != linesBefore)
      add("lines+" + std::to_string(CopiedLines() - linesBefore));
    if (self_ != nullptr && self_->GetFollowPlayerID() != 0)
      add("follow=" + std::to_string(self_->GetFollowPlayerID()));
    for (const std::string& chat : OpenChats())
      add("window=" + chat);
    if (Panel() != nullptr && Panel()->GetInfoPanel() != nullptr)
      add("details");
    return out;
  }
  // Back to nothing done: the clipboard, the input, the follow, the
  // windows opened.
  void Reset() {
    CopyToClipboard("before");
    Hud()->GetChatWindow()->GetInput()->SetTextM("");
    if (self_ != nullptr)
      self_->SetFollowPlayerID(0);
    CFriendDataMgr::GetInstance()->CloseChatWindow("Ann");
    if (Panel() != nullptr && Panel()->GetInfoPanel() != nullptr)
      Panel()->GetInfoPanel()->CloseM();
    Settle();
    Sent();
  }

  std::unique_ptr<ChatWindowMenu> chatMenu_;
  std::unique_ptr<OtherHeaderMenu> portraitMenu_;
};

struct MenuCase {
  const char* menu;
  int32_t id;
  std::vector<std::string> sent;
  std::string effects;
};

TEST_F(NameMenusTest, EveryMenuActsOnItsOwnPlayer) {
  const std::string details = "3:119 f1=\"Ann\"";
  const std::string friendRequest = "2:13 f1=\"Ann\"";
  const std::string black = "2:17 f1=\"Ann\" f2=1";
  const std::string team = "2:5 f1=\"Ann\"";
  const std::string family = "2:23 f1=\"Ann\"";
  const std::string copied = "clip=Ann lines+1";
  const std::string infoRequest = "2:19 f1=\"Ann\"";
  const std::vector<MenuCase> cases = {
      {"chat", ChatWindowMenu::kPrivateChat, {}, "input=/Ann "},
      {"chat", ChatWindowMenu::kInviteTeam, {team}, ""},
      {"chat", ChatWindowMenu::kInviteGuild, {family}, ""},
      {"chat", ChatWindowMenu::kCopyName, {}, copied},
      {"chat", 4, {}, ""},
      {"portrait", 0, {details}, ""},
      {"portrait", 1, {}, "input=/Ann "},
      {"portrait", 2, {"3:89 f1=9"}, ""},
      {"portrait", 3, {team}, ""},
      {"portrait", 4, {}, "follow=9"},
      {"portrait", 5, {friendRequest}, ""},
      {"portrait", 6, {family}, ""},
      {"portrait", 7, {black}, ""},
      {"portrait", 8, {}, copied},
      {"portrait", 9, {}, ""},
      {"rank", RankWndMenu::kCopyName, {}, copied},
      {"rank", RankWndMenu::kCopyFamily, {}, "clip=Owls lines+1"},
      {"rank", RankWndMenu::kDetails, {details}, ""},
      {"rank", 3, {}, ""},
      {"dealer", DealerWndMenu::kAddFriend, {friendRequest}, ""},
      {"dealer", DealerWndMenu::kWhisper, {}, "input=/Ann "},
      {"dealer", DealerWndMenu::kCopyName, {}, copied},
      {"dealer", 3, {}, ""},
      // Ann a friend now: the friend store asks nothing for her; the chat and
      // the details panel ask the centre about her.
      {"friend", FriendWndMenu::kChat, {infoRequest}, "window=FriendChatWnd_Ann"},
      {"friend", FriendWndMenu::kAddFriend, {}, ""},
      {"friend", FriendWndMenu::kWhisper, {}, "input=/Ann "},
      {"friend", FriendWndMenu::kDetails, {infoRequest}, "details"},
      {"friend", FriendWndMenu::kInviteTeam, {team}, ""},
      {"friend", FriendWndMenu::kBlackList, {black}, ""},
      {"friend", FriendWndMenu::kItemCount, {}, ""},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.id));
    Reset();
    const size_t lines = CopiedLines();
    Chooser(c.menu)(c.id);
    Settle();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Effects(lines), c.effects);
  }
}

TEST_F(NameMenusTest, AMenuWithNobodyToActOnDoesNothing) {
  struct Case {
    const char* what;
    std::function<void()> leave;
    const char* menu;
  };
  const std::vector<Case> cases = {
      {"Ann left the scene", [] { GameSence::Instance()->RemovePlayer(kAnnId); }, "portrait"},
      {"a monster's id", [this] { portraitMenu_->targetId = 0x100000002ull; }, "portrait"},
      {"no name", [this] { chatMenu_->SetName(""); }, "chat"},
      {"no selected row", [] { HouseList()->SetCurSelM(-1, 0); }, "dealer"},
      {"no selected row", [] { RankList()->SetCurSelM(-1, 0); }, "rank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    for (int32_t id = 0; id < OtherHeaderMenu::kItemCount; ++id) {
      Reset();
      const size_t lines = CopiedLines();
      Chooser(c.menu)(id);
      Settle();
      EXPECT_EQ(Sent(), std::vector<std::string>{}) << id;
      EXPECT_EQ(Effects(lines), "") << id;
    }
  }
  // The chat menu without the display's chat window.
  Reset();
  CloseHud();
  Settle();
  chatMenu_->SetName("Ann");
  for (int32_t id = 0; id < 4; ++id)
    Raise(chatMenu_.get(), id);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(NameMenusTest, ALongNameLeavesCutAtAWholeCharacter) {
  // 29 bytes and a two-byte character, then more: the request's field
  // keeps 31 bytes, the character whole.
  const std::string name = std::string(29, 'a') + "\xB0\xA1" + "bcdefghij";
  const std::string sent = "3:119 f1=\"" + std::string(29, 'a') + "\\xb0\\xa1\"";
  NameMenuActions::ViewDetails(name);
  EXPECT_EQ(Sent(), std::vector<std::string>{sent});
  // A role's name filling its 32 bytes without an end, through the
  // portrait's menu.
  std::memcpy(GameSence::Instance()->GetRoleByID(kAnnId)->GetProperty()->GetProp().name, name.data(), 32);
  Raise(portraitMenu_.get(), 0);
  EXPECT_EQ(Sent(), std::vector<std::string>{sent});
}

} // namespace
} // namespace rankwnd
