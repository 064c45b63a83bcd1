/*
 * Drives the second-password panels, the hub with their buttons, the display's icon and the bubble
 * tooltips through clicks, typed bytes and server records, then checks windows, client flags, chat
 * lines and sent frames. A typical test sets the state with Flags and SetPlayer, opens a window,
 * acts with Type and Click, feeds a reply in with Answer and lets Settle run the frames before it
 * looks. Sent requests are read back by Forms from the recording net manager. The state lives in
 * process-wide singletons, so the fixture takes its player, chat lines and net manager out again
 * after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GUI/Notices/BubbleTooltips.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Protect/DefendIcon.h"
#include "Game/GUI/Protect/DefendPanel.h"
#include "Game/GUI/Protect/DefendPsdPanels.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/VirtualKey.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tests/Game/RecordingNetManager.h"

namespace secondpw {

using Strings = std::vector<std::string>;

// What the panels must send in place of the typed "abcd". The set, change, unlock and remove tests
// all compare with it, so the four panels have to derive it in the same way.
constexpr const char* kAbcdDigest = "e2fc714c4727ee9395f324cd2e7f331f";

// A 3:31 request read back from its frame.
struct SentForm {
  // The first string of the request; it names the server form, and answers are matched to a panel
  // by the same text.
  std::string form;
  std::string function;
  // Kind byte and text of each value, in frame order. The order matters: the change panel must
  // send the old password's digest before the new one's.
  std::vector<std::pair<int, std::string>> values;
  // Compares the whole request, so a surplus value or a swapped order fails a test as well.
  bool operator==(const SentForm&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in SentForm's namespace.
// Without it a failed comparison would not print readable fields.
void PrintTo(const SentForm& f, std::ostream* os) {
  *os << "{" << f.form << ", " << f.function;
  for (const auto& [kind, text] : f.values)
    *os << ", {" << kind << ", " << text << "}";
  *os << "}";
}

class SecondPasswordTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    // Requests land in net_.frames, where Forms can read them.
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    CChatDataMgr::GetInstance()->ClearLines();
    ClientEnvCL::Instance().loginName = "acct";
    // A scene without a local player until a test makes one.
    GameSence::Instance()->SetPlayerSelf(nullptr);
  }
  void TearDown() override {
    // The display closes first, while the player and the net manager it may use are still in
    // place.
    CloseHud();
    // The scene is given null before self_ lets go of its reference, so it is not left holding a
    // player that may die on the next line.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = {};
    CChatDataMgr::GetInstance()->ClearLines();
    // net_ is a member of the fixture and ends with it; the singleton must not keep its address.
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    HudTest::TearDown();
  }

  void SetPlayer() {
    GameSence* scene = GameSence::Instance();
    // self_ holds a reference of the test's own for as long as the scene uses the raw pointer.
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    scene->SetPlayerSelf(self_.get());
  }
  // The second argument goes into lockPasswordUnset, where 1 means still locked in these tests.
  // Flags(true, false) is a role with a password that is unlocked: propertyLock 1,
  // lockPasswordUnset 0.
  static void Flags(bool hasPassword, bool locked) {
    ClientEnvCL::Instance().propertyLock = hasPassword ? 1 : 0;
    ClientEnvCL::Instance().lockPasswordUnset = locked ? 1 : 0;
  }
  // One drawn frame and one interface step.
  static void Frame() {
    // Drawing comes before the step, so what a step changes is first drawn by the next Frame.
    // Tests that count frames rely on this order.
    RDGuiRender(RDGetUICanvas());
    RDGuiUpDatedataM();
  }
  // Enough frames for the opening and closing effects to run out.
  static void Settle() {
    for (int i = 0; i < 15; ++i)
      Frame();
  }
  template <class T = RDWnd2DBaseCL>
  static T* OpenPanel(const char* name) {
    // Null when no such panel is open or when it is not a T, so asking with a derived type checks
    // the class as well as the name.
    return dynamic_cast<T*>(DefendWindow::FindOpen(name));
  }
  template <class Panel>
  static Panel* Make() {
    // Not deleted by the caller: the window hangs in the interface's tree and goes through CloseM.
    // The frames afterwards finish the opening effect before a test clicks on it.
    auto* panel = new Panel(Panel::kName);
    Settle();
    return panel;
  }
  static RDWnd2DEditCL* Edit(RDWndBaseCL* panel, const char* name) {
    return dynamic_cast<RDWnd2DEditCL*>(panel->TryFindChildM(name));
  }
  static RDWnd2DButtonCL* Button(RDWndBaseCL* panel, const char* name) {
    return dynamic_cast<RDWnd2DButtonCL*>(panel->TryFindChildM(name));
  }
  // Typed into the edit after a click on it, a byte at a time. A password
  // edit takes no typed two-byte character: such a text is put in whole,
  // as a paste would.
  static void Type(RDWnd2DEditCL* edit, const std::string& text) {
    // A fatal assertion in a helper leaves only the helper; the calling test runs on and is marked
    // as failed.
    ASSERT_NE(edit, nullptr);
    // The characters below are posted without a target window, so this click decides which edit
    // receives them.
    Click(edit);
    // The whole text is searched before anything is typed. "ab\xD6\xD0" is therefore set in one
    // piece, not typed as "ab" with the rest added.
    for (char c : text)
      if (uint8_t(c) >= 0x80) {
        edit->SetTextM(text);
        return;
      }
    for (char c : text)
      RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t(uint8_t(c)), 0);
  }
  static std::string Text(RDWnd2DEditCL* edit) { return edit != nullptr ? edit->GetTextM() : "<none>"; }
  // The texts of the open boxes of that name, which then close.
  static Strings TakeBoxes(const std::string& name) {
    RDGuiUpDatedataM();
    Strings out;
    for (RDWndBaseCL* child : RDGetDeskTop()->GetChildListM())
      if (auto* box = dynamic_cast<MessageBoxCL*>(child); box != nullptr && box->IsAliveM()) {
        // Only the texts of boxes with the asked name are returned, but every live message box is
        // closed, so that none covers the panel at the next click.
        if (box->GetNameM() == name)
          out.push_back(box->GetMessageText());
        box->CloseM();
      }
    RDGuiUpDatedataM();
    return out;
  }
  std::vector<SentForm> Forms() const {
    std::vector<SentForm> out;
    for (const auto& f : net_.frames) {
      // Both halves of the message number are little-endian, at bytes 4 and 6: 3:31 reads 03 00 1F
      // 00. A shorter frame or another message is passed over, so tests count only form requests.
      if (f.size() < 8 || (f[4] | f[5] << 8) != 3 || (f[6] | f[7] << 8) != 31)
        continue;
      size_t at = 8;
      const auto u16 = [&] {
        // A read beyond the end gives 0 and still moves on, so a cut frame yields empty fields
        // instead of an access outside the buffer.
        const uint16_t v = at + 1 < f.size() ? uint16_t(f[at] | f[at + 1] << 8) : 0;
        at += 2;
        return v;
      };
      const auto str = [&] {
        // Strings carry a two-byte length and no terminator: "main" is 04 00 and four letters,
        // moving the position by 6. A length that runs past the frame leaves the string empty and
        // the position beyond the end.
        const size_t n = u16();
        std::string s;
        if (at + n <= f.size())
          s.assign(f.begin() + long(at), f.begin() + long(at + n));
        at += n;
        return s;
      };
      SentForm form;
      form.form = str();
      form.function = str();
      const uint16_t count = u16();
      // The second condition ends the loop when the count promises more values than the frame
      // holds.
      for (uint16_t i = 0; i < count && at < f.size(); ++i) {
        // Read in a statement of its own, because str() moves the position and the kind byte
        // stands before the string.
        const int kind = f[at++];
        form.values.emplace_back(kind, str());
      }
      out.push_back(form);
    }
    return out;
  }
  static Strings ChatTexts() {
    Strings out;
    for (const ChatLine& line : CChatDataMgr::GetInstance()->GetLines())
      out.push_back(line.text);
    return out;
  }
  // A game-server record through the real router, as the socket hands it.
  static void Receive(const WireBytes& payload) {
    // The handlers run inside this call, so a test may check their direct effects on the next line
    // without a frame.
    ProtocolRouter::Instance().Dispatch(payload.bytes().data(), int(payload.size()));
  }
  // The server's reply to a form. An empty text means success; any other text is a failure.
  static void Answer(const std::string& form, const std::string& text) {
    Receive(WireBytes().header(3, 242).str(form).str(text));
  }
  // The server's order to open a form, here with an empty list after the name.
  static void OpenForm(const std::string& form) { Receive(WireBytes().header(3, 30).str(form).u16(0)); }

  // Collects frames over the whole test. A loop that looks at one round by itself has to clear the
  // list first.
  RecordingNetManager net_;
  RDSmartPtr<CPlayerSelf> self_;
};

// These classes only give the suites their names. Three of them are named like windows of the game
// and hide those inside this namespace, which is why the tests write ::DefendPanel, ::DefendIcon
// and ::BubbleTooltips for the real ones.
class DefendPanels : public SecondPasswordTest {};
class DefendPanel : public SecondPasswordTest {};
class DefendIcon : public SecondPasswordTest {};
class BubbleTooltips : public SecondPasswordTest {};

// The first rule a row breaks decides its message: "abc" twice agrees but is too short, and "abcd"
// with nothing beside it has a good length, so the confirmation is asked for. Both limits are
// inclusive, 4 and 8 bytes.
TEST_F(DefendPanels, TheSetPanelChecksInOrderAndSendsOnlyTheDigest) {
  struct Case {
    const char* password;
    const char* confirmation;
    const char* refusal; // null: sent
  } cases[] = {
      {"", "", "请输入二级密码。"},
      {"abc", "abc", "二级密码长度不能小于4。"},
      {"abcdefghi", "abcdefghi", "二级密码长度不能大于8。"},
      {"abcd", "", "请输入确认密码。"},
      {"abcd", "abce", "两次输入的密码不一致。"},
      // Four bytes: a two-byte character counts twice.
      {"ab\xD6\xD0", "ab\xD6\xD0", nullptr},
      {"abcdefgh", "abcdefgh", nullptr},
      {"abcd", "abcd", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password + std::string("/") + c.confirmation);
    // Cleared in each round, so the size check below sees this row's request alone, and after the
    // loop only the last row's is left.
    net_.frames.clear();
    auto* panel = Make<DefendSetpsd>();
    Type(Edit(panel, "EditPassword"), c.password);
    Type(Edit(panel, "EditPasswordC"), c.confirmation);
    Click(Button(panel, "Ok"));
    if (c.refusal != nullptr) {
      EXPECT_EQ(TakeBoxes("DefendSetpsd_MessageBox"), Strings{c.refusal});
      EXPECT_TRUE(Forms().empty());
      // A refusal leaves both texts in place and Ok enabled, so the player can correct the entry.
      EXPECT_EQ(Text(Edit(panel, "EditPassword")), c.password);
      EXPECT_EQ(Text(Edit(panel, "EditPasswordC")), c.confirmation);
      EXPECT_TRUE(Button(panel, "Ok")->IsEnableM());
    } else {
      EXPECT_EQ(TakeBoxes("DefendSetpsd_MessageBox"), Strings{});
      ASSERT_EQ(Forms().size(), 1u);
      EXPECT_EQ(Forms()[0].form, "设置密码");
      EXPECT_EQ(Forms()[0].function, "main");
      ASSERT_EQ(Forms()[0].values.size(), 1u);
      EXPECT_EQ(Forms()[0].values[0].first, 9);
      // The length is 32 for passwords of four and of eight bytes alike; the exact text is
      // compared after the loop.
      EXPECT_EQ(Forms()[0].values[0].second.size(), 32u);
      EXPECT_EQ(Text(Edit(panel, "EditPassword")), "");
      EXPECT_EQ(Text(Edit(panel, "EditPasswordC")), "");
      // Ok stays off until the server answers, so a second click cannot send the request again.
      EXPECT_FALSE(Button(panel, "Ok")->IsEnableM());
    }
    panel->CloseM();
    Settle();
  }
  // The last row typed "abcd", so its request can be compared in full, digest included.
  EXPECT_EQ(Forms(), (std::vector<SentForm>{{"设置密码", "main", {{9, kAbcdDigest}}}}));
}

// Only the new password has a length rule. The old one passes with a single letter, where the
// complaint is then about another field, and with twelve letters, where the request goes out.
TEST_F(DefendPanels, TheChangePanelTakesAnyOldPasswordAndSendsItsDigestFirst) {
  struct Case {
    const char* old;
    const char* password;
    const char* confirmation;
    const char* refusal;
  } cases[] = {
      {"", "abcd", "abcd", "请输入原始密码。"},     {"x", "", "", "请输入新密码。"},
      {"x", "abc", "abc", "新密码长度不能小于4。"}, {"x", "abcdefghi", "abcdefghi", "新密码长度不能大于8。"},
      {"x", "abcd", "", "请输入确认新密码。"},      {"x", "abcd", "abce", "两次输入的新密码不一致。"},
      {"abcdefghijkl", "abcd", "abcd", nullptr},
  };
  // The frames are not cleared here, so the single request expected after the loop also shows that
  // the six refused rows sent nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "sent");
    auto* panel = Make<DefendModifypsd>();
    EXPECT_TRUE(Edit(panel, "EditPasswordO")->IsActiveM());
    Type(Edit(panel, "EditPasswordO"), c.old);
    Type(Edit(panel, "EditPassword"), c.password);
    Type(Edit(panel, "EditPasswordC"), c.confirmation);
    Click(Button(panel, "Ok"));
    EXPECT_EQ(TakeBoxes("DefendModifypsd_MessageBox"), c.refusal != nullptr ? Strings{c.refusal} : Strings{});
    if (c.refusal != nullptr)
      EXPECT_EQ(Text(Edit(panel, "EditPasswordO")), c.old);
    else
      for (const char* name : {"EditPasswordO", "EditPassword", "EditPasswordC"})
        EXPECT_EQ(Text(Edit(panel, name)), "") << name;
    panel->CloseM();
    Settle();
  }
  // Two values of kind 9: the digest for "abcdefghijkl" first, then the one for the new "abcd".
  // The confirmation is not sent.
  EXPECT_EQ(Forms(),
            (std::vector<SentForm>{{"修改密码", "main", {{9, "9fc9d606912030dca86582ed62595cf7"}, {9, kAbcdDigest}}}}));
}

TEST_F(DefendPanels, UnlockAndRemoveEmptyTheEditAtOnce) {
  struct Case {
    const char* name;
    const char* form;
  } cases[] = {{"DefendUnlock", "解锁"}, {"DefendRemovepsd", "取消密码保护"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net_.frames.clear();
    // The two branches make different classes, so one is cast to the common base to give the
    // expression a type.
    RDWnd2DBaseCL* panel = std::string(c.name) == "DefendUnlock" ? static_cast<RDWnd2DBaseCL*>(Make<DefendUnlock>())
                                                                 : Make<DefendRemovepsd>();
    // A click with the edit still empty must be refused and send nothing; the single request
    // compared below covers both clicks.
    Click(Button(panel, "Ok"));
    EXPECT_EQ(TakeBoxes(std::string(c.name) + "_MessageBox"), Strings{"请输入二级密码。"});
    // Any length passes: only the server knows the password.
    Type(Edit(panel, "EditPassword"), "abcd");
    Click(Button(panel, "Ok"));
    EXPECT_EQ(TakeBoxes(std::string(c.name) + "_MessageBox"), Strings{});
    EXPECT_EQ(Text(Edit(panel, "EditPassword")), "");
    EXPECT_FALSE(Button(panel, "Ok")->IsEnableM());
    EXPECT_EQ(Forms(), (std::vector<SentForm>{{c.form, "main", {{9, kAbcdDigest}}}}));
    panel->CloseM();
    Settle();
  }
}

TEST_F(DefendPanels, AFailedAnswerEnablesOkAndFocusesTheFirstEditOnTheNextFrame) {
  auto* panel = Make<DefendUnlock>();
  RDWnd2DEditCL* edit = Edit(panel, "EditPassword");
  EXPECT_TRUE(panel->IsFocusSet());
  EXPECT_TRUE(edit->IsActiveM());
  Type(edit, "abcd");
  Click(Button(panel, "Ok"));
  ASSERT_FALSE(Button(panel, "Ok")->IsEnableM());
  // Focus is taken away by hand, so that finding the edit active later can only come from the
  // panel setting it again.
  edit->SetActiveM(false);
  Answer("解锁", "二级密码错误");
  // Ok comes back while the answer is being handled, but the focus is only marked as due:
  // IsFocusSet turns false and the edit stays inactive until the panel's own update.
  EXPECT_TRUE(Button(panel, "Ok")->IsEnableM());
  EXPECT_FALSE(panel->IsFocusSet());
  EXPECT_FALSE(edit->IsActiveM());
  // The next frame raises the panel, the one after updates it.
  Frame();
  Frame();
  EXPECT_TRUE(edit->IsActiveM());
  // The edit stays empty after a failure; the password has to be typed again.
  EXPECT_EQ(Text(edit), "");
  EXPECT_TRUE(panel->IsAliveM());
  // The server's text is not shown.
  EXPECT_EQ(TakeBoxes("DefendUnlock_MessageBox"), Strings{});
  EXPECT_EQ(ChatTexts(), Strings{});
}

// Each row ends with the panel closed, whatever else happens. The icon goes only for a role with a
// password, unlocked, and with a local player. An unlock answer is reported only when the lock
// flag is already clear and a player exists; otherwise there is no chat line and the icon stays.
TEST_F(DefendPanels, SuccessUpdatesTheStateClosesThePanelAndTellsThePlayer) {
  struct Case {
    const char* name;
    const char* form;
    bool hasPassword, locked;
    bool player;
    bool hasPasswordAfter;
    Strings chat;
    bool iconClosed;
  } cases[] = {
      {"DefendSetpsd", "设置密码", false, false, true, true, {"设置二级密码成功"}, true},
      {"DefendSetpsd", "设置密码", false, true, true, true, {"设置二级密码成功"}, false},
      {"DefendSetpsd", "设置密码", false, false, false, true, {"设置二级密码成功"}, false},
      {"DefendUnlock", "解锁", true, false, true, true, {"解锁二级密码成功"}, true},
      {"DefendUnlock", "解锁", true, true, true, true, {}, false},
      {"DefendUnlock", "解锁", true, false, false, true, {}, false},
      {"DefendModifypsd", "修改密码", true, false, true, true, {"修改二级密码成功"}, true},
      {"DefendModifypsd", "修改密码", true, true, true, true, {"修改二级密码成功"}, false},
      {"DefendRemovepsd", "取消密码保护", true, false, true, false, {"取消密码保护成功"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.locked ? " locked" : "") + (c.player ? "" : " without player"));
    Flags(c.hasPassword, c.locked);
    if (c.player)
      SetPlayer();
    ASSERT_NE(Open(), nullptr);
    // The display is built with the icon even for a password that is set and unlocked, so its
    // absence later is the work of the answer.
    ASSERT_NE(Hud()->GetDefendIcon(), nullptr);
    // Opened before the answer, so that there is a hub to be refreshed.
    auto* hub = new ::DefendPanel(::DefendPanel::kName);
    const std::string name = c.name;
    if (name == "DefendSetpsd")
      Make<DefendSetpsd>();
    else if (name == "DefendUnlock")
      Make<DefendUnlock>();
    else if (name == "DefendModifypsd")
      Make<DefendModifypsd>();
    else
      Make<DefendRemovepsd>();
    Answer(c.form, "");
    Settle();
    EXPECT_EQ(OpenPanel(c.name), nullptr);
    EXPECT_EQ(ClientEnvCL::Instance().propertyLock != 0, c.hasPasswordAfter);
    EXPECT_EQ(ChatTexts(), c.chat);
    // The display's slot and its child list must agree; a slot still filled after the window went
    // would point at a closed icon.
    EXPECT_EQ(Hud()->GetDefendIcon() == nullptr, c.iconClosed);
    EXPECT_EQ(Hud()->TryFindChildM("DefendIcon") != nullptr && Hud()->TryFindChildM("DefendIcon")->IsAliveM(),
              !c.iconClosed);
    // The hub shows the new state when it was refreshed.
    const bool refreshed = !c.chat.empty();
    // Rows without a chat line did not refresh the hub, so its caption is not checked for them.
    if (refreshed) {
      EXPECT_EQ(Button(hub, "BtnSet")->GetTextM(), c.hasPasswordAfter ? "修改二级密码" : "设置密码保护");
    }
    hub->CloseM();
    CloseHud();
    Settle();
    CChatDataMgr::GetInstance()->ClearLines();
    // The rows marked as without a player depend on this: the one from the row before must not
    // stay in the scene.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = {};
  }
}

// The answer that comes after the player closed the panel still changes
// the state: the hub and the icon show it at once, not at the next login.
TEST_F(DefendPanels, AnAnswerAfterItsPanelClosedStillUpdatesTheHubAndTheIcon) {
  struct Case {
    const char* form;
    bool hasPassword;
    bool hasPasswordAfter;
    bool iconClosed;
  } cases[] = {
      {"设置密码", false, true, true},
      {"取消密码保护", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Flags(c.hasPassword, false);
    SetPlayer();
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Hud()->GetDefendIcon(), nullptr);
    auto* hub = new ::DefendPanel(::DefendPanel::kName);
    // No password panel was ever opened in this test, so the state change cannot depend on one
    // being there to receive the answer.
    Answer(c.form, "");
    Settle();
    EXPECT_EQ(ClientEnvCL::Instance().propertyLock != 0, c.hasPasswordAfter);
    EXPECT_EQ(Button(hub, "BtnSet")->GetTextM(), c.hasPasswordAfter ? "修改二级密码" : "设置密码保护");
    EXPECT_EQ(Hud()->GetDefendIcon() == nullptr, c.iconClosed);
    EXPECT_EQ(ChatTexts(), Strings{}) << "the panel that would say so is gone";
    hub->CloseM();
    CloseHud();
    Settle();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = {};
  }
}

TEST_F(DefendPanels, AnswersReachOnlyTheirOwnPanel) {
  auto* set = Make<DefendSetpsd>();
  auto* remove = Make<DefendRemovepsd>();
  // Moved aside so that the clicks and the typing reach the set panel and not the one opened over
  // it.
  remove->SetPosM(600, 400);
  Type(Edit(set, "EditPassword"), "abcd");
  Type(Edit(set, "EditPasswordC"), "abcd");
  Click(Button(set, "Ok"));
  // A failure for the other form must not enable Ok here, although both panels are open and this
  // one is waiting for its own answer.
  Answer("取消密码保护", "no");
  EXPECT_FALSE(Button(set, "Ok")->IsEnableM());
  EXPECT_TRUE(remove->IsAliveM());
  Answer("设置密码", "no");
  EXPECT_TRUE(Button(set, "Ok")->IsEnableM());
}

TEST_F(DefendPanels, NoClearPasswordIsLeftAnywhere) {
  // The game folder's own files (pictures may hold any bytes) as they were.
  std::map<std::filesystem::path, std::filesystem::file_time_type> before;
  // Write times are noted before the first password is typed; the search at the end reads only
  // files that are new or whose time differs.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder().System()))
    if (entry.is_regular_file())
      before[entry.path()] = entry.last_write_time();
  SetPlayer();
  const std::string secrets[] = {"wxyz", "qrst"};
  const auto typed = [&](RDWndBaseCL* panel, const char* edit, const std::string& text) {
    Type(Edit(panel, edit), text);
  };
  auto* set = Make<DefendSetpsd>();
  typed(set, "EditPassword", "wxyz");
  typed(set, "EditPasswordC", "wxyz");
  Click(Button(set, "Ok"));
  const RDString& setText = Edit(set, "EditPassword")->GetRDString();
  // Looks at the edit's own string object, where a null buffer says more than an empty text: the
  // characters are no longer held there.
  EXPECT_EQ(setText.GetStr(), nullptr);
  Answer("设置密码", "");
  Settle();
  auto* modify = Make<DefendModifypsd>();
  typed(modify, "EditPasswordO", "wxyz");
  typed(modify, "EditPassword", "qrst");
  typed(modify, "EditPasswordC", "qrst");
  Click(Button(modify, "Ok"));
  for (const char* name : {"EditPasswordO", "EditPassword", "EditPasswordC"})
    EXPECT_EQ(Edit(modify, name)->GetRDString().GetStr(), nullptr) << name;
  Answer("修改密码", "");
  Settle();
  // Unlock first, then remove. Neither gets an answer, so the edit must be emptied by the sending
  // itself.
  for (int i = 0; i < 2; ++i) {
    RDWnd2DBaseCL* panel = i == 0 ? static_cast<RDWnd2DBaseCL*>(Make<DefendUnlock>()) : Make<DefendRemovepsd>();
    typed(panel, "EditPassword", "qrst");
    Click(Button(panel, "Ok"));
    EXPECT_EQ(Edit(panel, "EditPassword")->GetRDString().GetStr(), nullptr);
    panel->CloseM();
    Settle();
  }
  // A panel closed with a typed password takes it with it.
  auto* left = Make<DefendSetpsd>();
  typed(left, "EditPassword", "qrst");
  left->CloseM();
  Settle();
  // Set, change, unlock and remove sent one request each; the panel closed with its text unsent
  // adds none.
  ASSERT_EQ(Forms().size(), 4u);
  // The change request: "wxyz" as the old password, then "qrst" as the new one.
  EXPECT_EQ(Forms()[1].values, (std::vector<std::pair<int, std::string>>{{9, "a7c3c2aa70d99921f9fb23ac87382997"},
                                                                         {9, "442fca0b34deee568bc8d5c0a3debe41"}}));
  std::string all = LogText();
  for (const auto& f : net_.frames)
    all.append(f.begin(), f.end());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder().System())) {
    if (!entry.is_regular_file())
      continue;
    const auto was = before.find(entry.path());
    // An untouched file is skipped, since four letters may occur in a picture by chance.
    if (was != before.end() && was->second == entry.last_write_time())
      continue;
    // Binary mode keeps the bytes as they are on disk, without line-end translation.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
    for (const std::string& secret : secrets)
      EXPECT_EQ(s.str().find(secret), std::string::npos) << secret << " in " << entry.path();
  }
  // Covers the log and the frames too; the check inside the loop is there to name the file that
  // holds the text.
  for (const std::string& secret : secrets)
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST_F(DefendPanels, PanelsArePlacedFromTheStoreDraggedAndClosedByEscape) {
  auto* panel = Make<DefendSetpsd>();
  // 23 % and 20 % of 1024 x 768.
  EXPECT_NEAR(panel->GetPosM().x, 1024 * 0.23, 1);
  EXPECT_NEAR(panel->GetPosM().y, 768 * 0.2, 1);
  DragTo(panel, {8, 8}, 100, 80);
  // The default place is about 235, 153, so values below 200 and 120 can only come from the drag.
  const RDPoint moved = panel->GetPosM();
  EXPECT_LT(moved.x, 200);
  EXPECT_LT(moved.y, 120);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  Settle();
  EXPECT_EQ(OpenPanel(DefendSetpsd::kName), nullptr);
  // The closed panel stored its place and this new one reads it back.
  auto* again = Make<DefendSetpsd>();
  // The store keeps the place in whole per cents of the screen.
  EXPECT_NEAR(again->GetPosM().x, moved.x, 11);
  // One per cent is 10.24 pixels across and 7.68 down, hence the tolerances of 11 and 8.
  EXPECT_NEAR(again->GetPosM().y, moved.y, 8);
  // Close and Cancel close it too.
  Click(Button(again, "Cancel"));
  Settle();
  EXPECT_EQ(OpenPanel(DefendSetpsd::kName), nullptr);
}

// The caption of the first button and the remove button depend on the password alone. Unlocking
// needs a password, the lock and a local player together, as the fourth row shows: locked but
// without a player, it stays off.
TEST_F(DefendPanel, TheButtonsFollowTheProtectionState) {
  struct Case {
    bool hasPassword, locked, player;
    const char* set;
    bool unlock, remove;
  } cases[] = {
      {false, false, true, "设置密码保护", false, false}, {false, true, true, "设置密码保护", false, false},
      {true, true, true, "修改二级密码", true, true},     {true, true, false, "修改二级密码", false, true},
      {true, false, true, "修改二级密码", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hasPassword) + std::to_string(c.locked) + std::to_string(c.player));
    Flags(c.hasPassword, c.locked);
    if (c.player)
      SetPlayer();
    auto* hub = Make<::DefendPanel>();
    RDWnd2DButtonCL* set = Button(hub, "BtnSet");
    RDWnd2DButtonCL* unlock = Button(hub, "BtnUnlock");
    RDWnd2DButtonCL* remove = Button(hub, "BtnRemove");
    EXPECT_EQ(set->GetTextM(), c.set);
    EXPECT_EQ(set->GetTextColorM(), 0xFFC08B63u);
    EXPECT_EQ(unlock->GetTextM(), "解锁二级密码");
    EXPECT_EQ(remove->GetTextM(), "取消密码保护");
    EXPECT_EQ(unlock->IsEnableM(), c.unlock);
    EXPECT_EQ(unlock->GetTextColorM(), c.unlock ? 0xFFC08B63u : 0xBCC0BCBCu);
    EXPECT_EQ(remove->IsEnableM(), c.remove);
    EXPECT_EQ(remove->GetTextColorM(), c.remove ? 0xFFC08B63u : 0xBCC0BCBCu);
    // Each enabled button opens its panel.
    const struct {
      RDWnd2DButtonCL* button;
      bool enabled;
      const char* panel;
    } leads[] = {{set, true, c.hasPassword ? "DefendModifypsd" : "DefendSetpsd"},
                 {unlock, c.unlock, "DefendUnlock"},
                 {remove, c.remove, "DefendRemovepsd"}};
    for (const auto& lead : leads) {
      // Disabled buttons are clicked as well; they must open nothing.
      Click(lead.button);
      Settle();
      EXPECT_EQ(OpenPanel(lead.panel) != nullptr, lead.enabled) << lead.panel;
      if (RDWndBaseCL* open = OpenPanel(lead.panel))
        open->CloseM();
      Settle();
    }
    hub->CloseM();
    Settle();
    // The fourth row expects no player, so the one made for the third has to go.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = {};
  }
}

TEST_F(DefendPanel, ButtonsToggleTheirPanelAndTheServerOpensOneOfEach) {
  auto* hub = Make<::DefendPanel>();
  // Aside: the panels open where the hub stands by default.
  hub->SetPosM(600, 300);
  Click(Button(hub, "BtnSet"));
  Settle();
  EXPECT_NE(OpenPanel(DefendSetpsd::kName), nullptr);
  // The second click on the same button closes what the first opened. This works only because the
  // hub was moved clear of the panel.
  Click(Button(hub, "BtnSet"));
  Settle();
  EXPECT_EQ(OpenPanel(DefendSetpsd::kName), nullptr);
  hub->CloseM();
  Settle();

  // Counts live windows only; one that is closed but still in the desktop's list does not count.
  const auto count = [](const std::string& name) {
    int n = 0;
    for (RDWndBaseCL* child : RDGetDeskTop()->GetChildListM())
      n += child->GetNameM() == name && child->IsAliveM() ? 1 : 0;
    return n;
  };
  // Each form is ordered twice. The second order must neither add a window nor close the first,
  // unlike the hub's buttons, which toggle.
  OpenForm("帐号安全");
  RDGuiUpDatedataM();
  OpenForm("帐号安全");
  OpenForm("解锁");
  RDGuiUpDatedataM();
  OpenForm("解锁");
  Settle();
  EXPECT_EQ(count("DefendPanel"), 1);
  EXPECT_EQ(count("DefendUnlock"), 1);
  // Asked for with the exact class, so a window that merely bears the name would fail.
  EXPECT_NE(OpenPanel<DefendUnlock>(DefendUnlock::kName), nullptr);
  EXPECT_NE(OpenPanel<::DefendPanel>(::DefendPanel::kName), nullptr);
}

TEST_F(DefendIcon, TheIconLeadsToThePanelThatAppliesAndGoesWhenNoneDoes) {
  SetPlayer();
  ASSERT_NE(Open(), nullptr);
  ::DefendIcon* icon = Hud()->GetDefendIcon();
  ASSERT_NE(icon, nullptr);
  // The icon stands directly to the right of the player's header, so its place follows the
  // header's width.
  EXPECT_EQ(icon->GetPosM().x, Hud()->GetPlayerHeaderInfo()->GetSizeM().width);
  EXPECT_EQ(icon->GetPosM().y, 10);
  RDWnd2DButtonCL* button = Button(icon, "BtnDefend");
  ASSERT_NE(button, nullptr);
  Frame();
  EXPECT_GT(button->GetShineAlpha(), 0); // it shines
  // No password: the set panel, toggled.
  Click(button);
  Settle();
  EXPECT_NE(OpenPanel(DefendSetpsd::kName), nullptr);
  Click(button);
  Settle();
  EXPECT_EQ(OpenPanel(DefendSetpsd::kName), nullptr);
  // Locked: the unlock panel.
  Flags(true, true);
  // The target is worked out from the flags at the moment of asking, so the icon already on screen
  // leads elsewhere without being rebuilt.
  EXPECT_EQ(::DefendIcon::GetTarget(), "DefendUnlock");
  Click(button);
  Settle();
  EXPECT_NE(OpenPanel(DefendUnlock::kName), nullptr);
  // Closed by hand, so that the next click starts with no panel open and any panel found
  // afterwards would be its doing.
  OpenPanel(DefendUnlock::kName)->CloseM();
  Settle();
  // Unlocked: the icon goes, and stays away until the display is built again.
  Flags(true, false);
  // With no panel to lead to, the click itself removes the icon and opens nothing.
  Click(button);
  Settle();
  EXPECT_EQ(Hud()->GetDefendIcon(), nullptr);
  EXPECT_EQ(Hud()->TryFindChildM("DefendIcon"), nullptr);
  EXPECT_EQ(OpenPanel(DefendSetpsd::kName), nullptr);
  EXPECT_EQ(OpenPanel(DefendUnlock::kName), nullptr);
  Settle();
  EXPECT_EQ(Hud()->GetDefendIcon(), nullptr);
  // The flags are unchanged, yet the icon is back: building the display makes it without asking
  // for a target.
  CloseHud();
  ASSERT_NE(Open(), nullptr);
  EXPECT_NE(Hud()->GetDefendIcon(), nullptr);
}

// Only the unlock panel needs a local player. A role without a password is led to the set panel
// even when none exists.
TEST_F(DefendIcon, WithoutALocalPlayerALockedRoleHasNoTarget) {
  Flags(true, true);
  EXPECT_EQ(::DefendIcon::GetTarget(), "");
  Flags(false, true);
  EXPECT_EQ(::DefendIcon::GetTarget(), "DefendSetpsd");
}

TEST_F(BubbleTooltips, ShowingsFollowOneAnotherWithOneHiddenTick) {
  ASSERT_NE(Open(), nullptr);
  ::BubbleTooltips* bubbles = Hud()->GetBubbleTooltips();
  ASSERT_NE(bubbles, nullptr);
  for (int32_t i = 0; i < ::BubbleTooltips::kItemCount; ++i) {
    BubbleTooltipsItem* item = bubbles->GetItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetNameM(), "BubbleTooltipsItem" + std::to_string(i));
    EXPECT_EQ(item->GetPosM().x, 0);
    // One row every 15 pixels, so item 2 stands at 30.
    EXPECT_EQ(item->GetPosM().y, 15 * i);
    EXPECT_FALSE(item->IsVisibleM());
    EXPECT_EQ(item->GetImageID(), BubbleTooltipsItem::kBubbleImage);
  }
  BubbleTooltipsItem* item = bubbles->GetItem(1);
  // The clock run by hand on the fake tick, 100 ms a step.
  const auto step = [&](uint32_t ms) {
    // The tick moves first, then the timer runs by direct call, so each step judges the new time
    // and the interface's own clock plays no part.
    g_shellTick += ms;
    item->OnTimer();
  };
  step(100);
  EXPECT_FALSE(item->IsVisibleM()); // an empty queue leaves the item as it is
  const uint32_t first = g_shellTick;
  item->QueueShowing();
  // The second showing is stamped 50 ms after the first, then the tick is set back so that the
  // steps stay on whole hundreds.
  g_shellTick += 50;
  item->QueueShowing(); // queued later: it starts when the first ends
  g_shellTick -= 50;
  std::vector<std::pair<uint32_t, bool>> changes;
  bool shown = item->IsVisibleM();
  // Unsigned subtraction gives the elapsed time even if the tick wraps. The run goes 2,000 ms past
  // the last expected change, so a showing too many would be seen.
  while (g_shellTick - first < 8000) {
    step(100);
    if (item->IsVisibleM() != shown) {
      shown = item->IsVisibleM();
      changes.emplace_back(g_shellTick - first, shown);
    }
  }
  // Shown until 3,000 ms from its own tick, hidden for one tick, shown
  // 3,000 ms counted from there, then hidden and left so.
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, bool>>{{100, true}, {3000, false}, {3100, true}, {6000, false}}));
  EXPECT_EQ(item->GetQueuedCount(), 0u);
  // An empty queue does not hide an item either: one made visible from outside stays so.
  item->SetVisibleM(true);
  step(100);
  EXPECT_TRUE(item->IsVisibleM());
  item->SetVisibleM(false);

  // The item's own timer runs the clock on the interface's steps.
  BubbleTooltipsItem* other = bubbles->GetItem(2);
  other->QueueShowing();
  // Both clocks move: the interface's timers are driven by the logic clock, while the showing is
  // measured on the shell tick. Up to five steps are allowed, so the test does not depend on when
  // the timer was started.
  for (int i = 0; i < 5 && !other->IsVisibleM(); ++i) {
    g_shellTick += 100;
    SetLogicClock(GetLogicClock() + 100);
    RDGuiUpDatedataM();
  }
  EXPECT_TRUE(other->IsVisibleM());
}

TEST_F(BubbleTooltips, AnImageIsKeptOnlyWhenTheCanvasHasIt) {
  ASSERT_NE(Open(), nullptr);
  ::BubbleTooltips* bubbles = Hud()->GetBubbleTooltips();
  // Noted before any image is set, because the size has to return to it when an image is refused.
  const RDSize layout = bubbles->GetSizeM();
  bubbles->SetImageID(1901101072);
  EXPECT_EQ(bubbles->GetImageID(), 1901101072u);
  // A known image gives the window its own size, 180 by 14.
  EXPECT_EQ(bubbles->GetSizeM().width, 180);
  EXPECT_EQ(bubbles->GetSizeM().height, 14);
  bubbles->SetImageID(1234);
  // The unknown id is not kept: the image becomes 0, and neither the earlier image nor its size
  // remains.
  EXPECT_EQ(bubbles->GetImageID(), 0u);
  EXPECT_EQ(bubbles->GetSizeM().width, layout.width);
  EXPECT_EQ(bubbles->GetSizeM().height, layout.height);
}

} // namespace secondpw
