// The mail list and the mail window through the real router and the mail
// store: paging, the rows' cells and colours, open and delete, the
// attachments shown and taken, the item store's temporary items, and what a
// hostile centre sends.
#include <cstring>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "tests/Game/GUI/Social/BlockMail/BlockMailFixture.h"

namespace blockmail {
namespace {

constexpr uint32_t kUnread = 1, kGold = 2, kYuanbao = 4;
constexpr uint32_t kItemBit(int n) { return 1u << (n + 3); }

struct Header {
  uint64_t id;
  uint32_t flags = 0;
  uint32_t left = 18180; // 5 hours 3 minutes
  const char* sender = "";
  int kind = 0;
};

class MailTest : public BlockMailTest {
protected:
  // A list answer (2:53) of the headers, `claimed` as its count when given.
  static void MailPage(const std::vector<Header>& headers, int claimed = -1) {
    std::string text = "2:53 f1=" + std::to_string(claimed < 0 ? int(headers.size()) : claimed);
    for (size_t i = 0; i < headers.size(); ++i) {
      const std::string p = " f2[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(headers[i].id) + p + "f2=1797242400" + p +
              "f3=" + std::to_string(headers[i].left) + p + "f4=\"" + headers[i].sender + "\"" + p +
              "f5=" + std::to_string(headers[i].flags) + p + "f6=" + std::to_string(headers[i].kind);
    }
    Receive(text);
  }

  // A detail answer (2:55): gold, yuanbao and items (ids id * 100 + n, template
  // 10 + n, count n + 1), `claimed` as its item count when given.
  static void MailBodyOf(uint64_t id, uint32_t gold, uint32_t yuanbao, int items, int claimed = -1) {
    std::string text = "2:55 f1=" + std::to_string(id) + " f2.f1=\"hello\" f2.f2=" + std::to_string(gold) +
                       " f2.f3=" + std::to_string(yuanbao) + " f2.f4=" + std::to_string(claimed < 0 ? items : claimed);
    for (int n = 0; n < items; ++n) {
      const std::string p = " f2.f5[" + std::to_string(n) + "].";
      text += p + "f1=" + std::to_string(id * 100 + n) + p + "f2=" + std::to_string(10 + n) + p +
              "f6=" + std::to_string(n + 1);
    }
    Receive(text);
  }

  static MailListWnd* OpenList() {
    Press(Hud()->GetGameMainBar(), "Mail");
    Settle();
    return MailList();
  }
  static std::vector<std::string> MailRows() {
    std::vector<std::string> out;
    RDWnd2DListBoxCL* list = ListOf(MailList(), "GUI_LIST_MAIL");
    for (int32_t row = 0; list != nullptr && row < list->GetRowCountM(); ++row) {
      std::string cells;
      for (int32_t c = 0; c < 4; ++c)
        cells += (c ? "|" : "") + list->GetItemTextM(row, c);
      char colour[16];
      std::snprintf(colour, sizeof colour, " %08X", list->GetCellColor(row, 0));
      out.push_back(cells + colour);
    }
    return out;
  }
  static std::string PageState() {
    MailListWnd* list = MailList();
    return Text(list, "GUI_PAGE") + (list->TryFindChildM("GUI_PREV")->IsEnableM() ? " prev" : "") +
           (list->TryFindChildM("GUI_NEXT")->IsEnableM() ? " next" : "");
  }
  static void SelectRow(int32_t row) { ListOf(MailList(), "GUI_LIST_MAIL")->SetCurSelM(row, 0); }
  // The question box standing, its OK pressed; its text.
  static std::string AnswerOk() {
    MessageBoxCL* box = nullptr;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<MessageBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        box = b;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetPendingChildList())
      if (auto* b = dynamic_cast<MessageBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        box = b;
    if (box == nullptr)
      return "<no box>";
    const std::string text = box->GetMessageText();
    Press(box, "MessageBox_OK");
    Settle();
    return text;
  }
  static RDItemCtrlCL* Cell(int n) {
    return dynamic_cast<RDItemCtrlCL*>(Mail()->TryFindChildM("ITEM" + std::to_string(n)));
  }
};

TEST_F(MailTest, TheListPagesByNineNewestFirst) {
  ASSERT_NE(OpenList(), nullptr);
  // The main bar's button asked for the received box.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:52 f1=0 f2=0"});
  // An empty box (the centre answers none: the list is shown as the store
  // has it).
  MailList()->UpdateMailList(CMailDataMgr::GetInstance()->ReceivedBox());
  EXPECT_EQ(PageState(), "1/1");
  EXPECT_TRUE(MailRows().empty());

  std::vector<Header> ten;
  for (uint64_t id = 1; id <= 10; ++id)
    ten.push_back({id, id % 2 == 0 ? kUnread : 0u, id == 10 ? 187200u : 18180u, id == 9 ? "Ann" : "", id == 9 ? 1 : 0});
  MailPage(ten);
  EXPECT_EQ(PageState(), "1/2 next");
  const std::vector<std::string> rows = MailRows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "系统||2026-12-14|2天4小时 FF79FF35");
  EXPECT_EQ(rows[1], "玩家|Ann|2026-12-14|5小时3分 FFFFFFFF");
  EXPECT_EQ(MailList()->GetPageIds().front(), 10u);
  EXPECT_EQ(MailList()->GetPageIds().back(), 2u);
  RDWnd2DListBoxCL* list = ListOf(MailList(), "GUI_LIST_MAIL");
  const int columns[] = {0, 50, 160, 260};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(list->GetColumnPos(c), columns[c]);

  Press(MailList(), "GUI_NEXT");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:52 f1=0 f2=10"});
  MailList()->UpdateMailList(CMailDataMgr::GetInstance()->ReceivedBox());
  EXPECT_EQ(PageState(), "2/2 prev");
  EXPECT_EQ(MailList()->GetPageIds(), std::vector<uint64_t>{1});

  // The last mail of the last page deleted: the next answer brings the
  // page back.
  SelectRow(0);
  Press(MailList(), "GUI_DELETE");
  EXPECT_EQ(AnswerOk(), MailListWnd::kDeleteQuestion);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:58 f1=1", "2:52 f1=0 f2=10"}));
  MailList()->UpdateMailList(CMailDataMgr::GetInstance()->ReceivedBox());
  EXPECT_EQ(PageState(), "1/1");
  EXPECT_EQ(MailList()->GetPageIds().size(), 9u);
}

TEST_F(MailTest, OpenAndDeleteActOnTheSelectedRowOnly) {
  ASSERT_NE(OpenList(), nullptr);
  MailPage({{3, kUnread}, {2, kUnread}, {0, kUnread}});
  Sent();
  // No row, and a row of id 0: nothing.
  SelectRow(-1);
  Press(MailList(), "GUI_OPEN");
  SelectRow(2);
  Press(MailList(), "GUI_OPEN");
  Press(MailList(), "GUI_DELETE");
  AnswerOk();
  EXPECT_TRUE(Sent().empty());

  SelectRow(0);
  Press(MailList(), "GUI_OPEN");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:54 f1=3"});
  EXPECT_EQ(CMailDataMgr::GetInstance()->FindMail(3)->flags & kUnread, 0u);
  EXPECT_EQ(MailRows()[0].substr(MailRows()[0].size() - 8), "FFFFFFFF");
  // A double click opens too.
  DoubleClickRow(ListOf(MailList(), "GUI_LIST_MAIL"), 1);
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:54 f1=2"});
  EXPECT_EQ(CMailDataMgr::GetInstance()->FindMail(2)->flags & kUnread, 0u);

  // Delete page: the page's mails, then one list request.
  Press(MailList(), "GUI_DELALL");
  EXPECT_EQ(AnswerOk(), MailListWnd::kDeletePageQuestion);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:58 f1=3", "2:58 f1=2", "2:58 f1=0", "2:52 f1=0 f2=0"}));
  EXPECT_TRUE(CMailDataMgr::GetInstance()->ReceivedBox().empty());
}

TEST_F(MailTest, TheMailShowsWhatIsStillAttachedAndTakesIt) {
  const struct {
    uint32_t flags;
    std::string gold, yuanbao;
    bool goldOn, yuanbaoOn;
  } cases[] = {{kGold | kYuanbao, "100", "7", true, true}, {0, "0", "0", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    MailPage({{5, c.flags | kItemBit(0) | kItemBit(1)}});
    MailBodyOf(5, 100, 7, 3);
    ASSERT_NE(Mail(), nullptr);
    EXPECT_EQ(Text(Mail(), "GUI_EDT_SENDER"), MailWnd::kSystemSender);
    EXPECT_EQ(Text(Mail(), "GUI_EDT_GOLD"), c.gold);
    EXPECT_EQ(Text(Mail(), "GUI_EDT_YUANBAO"), c.yuanbao);
    EXPECT_EQ(Mail()->TryFindChildM("GETGOLD")->IsEnableM(), c.goldOn);
    EXPECT_EQ(Mail()->TryFindChildM("GETYUANBAO")->IsEnableM(), c.yuanbaoOn);
    Sent();
    Press(Mail(), "GETGOLD");
    Press(Mail(), "GETYUANBAO");
    const std::vector<std::string> takes{"2:56 f1=5 f2=1", "2:56 f1=5 f2=2"};
    EXPECT_EQ(Sent(), c.goldOn ? takes : std::vector<std::string>());
  }
  // Items 0 and 1 still attached, item 2 taken, cells 3 and 4 hidden.
  for (int n = 0; n < MailWnd::kCells; ++n)
    EXPECT_EQ(Cell(n)->IsVisibleM(), n < 3) << n;
  EXPECT_EQ(Mail()->GetSlot(0).Count, 1u);
  EXPECT_EQ(Mail()->GetSlot(1).Count, 2u);
  EXPECT_EQ(Mail()->GetSlot(2).Count, 0u);
  EXPECT_EQ(Mail()->GetSlot(1).ItemGUID, 501u);
  EXPECT_EQ(Mail()->GetSlot(1).ObjID, 11u);
  Press(Mail(), "ITEM2");
  EXPECT_TRUE(Sent().empty());
  Press(Mail(), "ITEM1");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:56 f1=5 f2=4"});
  // The take answer clears the bit and the window shows it.
  Receive("2:57 f1=5 f2=4 f3=0");
  EXPECT_EQ(Mail()->GetSlot(1).Count, 0u);
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(500), nullptr);

  // The next mail, with five items and a sender: every cell again; the
  // first mail's items leave the item store.
  MailPage({{6, 0xF8, 18180, "Bob", 0}});
  MailBodyOf(6, 0, 0, 5);
  for (int n = 0; n < MailWnd::kCells; ++n)
    EXPECT_TRUE(Cell(n)->IsVisibleM()) << n;
  EXPECT_EQ(Text(Mail(), "GUI_EDT_SENDER"), "Bob");
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(500), nullptr);
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(604), nullptr);

  // A body for a mail the store lacks leaves the window as it was.
  MailBodyOf(77, 999, 0, 1);
  EXPECT_EQ(Text(Mail(), "GUI_EDT_SENDER"), "Bob");
  EXPECT_EQ(Text(Mail(), "GUI_EDT_GOLD"), "0");

  // Delete: 2:58, the open list asked again, the window closed with its
  // items gone from the item store.
  MailPage({{6, 0xF8, 18180, "Bob", 0}});
  MailBodyOf(6, 0, 0, 5);
  ASSERT_NE(OpenList(), nullptr);
  Sent();
  Press(Mail(), "DELETE");
  Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:58 f1=6", "2:52 f1=0 f2=5"}));
  EXPECT_EQ(Mail(), nullptr);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(604), nullptr);
}

TEST_F(MailTest, WhatAHostileCentreClaimsIsCutToWhatItCarried) {
  ASSERT_NE(OpenList(), nullptr);
  // A list claiming 1,000 headers carries the hundred its message holds:
  // the two given and empty ones, which share id 0; the page lists those.
  MailPage({{1}, {2}}, 1000);
  EXPECT_EQ(MailRows().size(), 3u);
  EXPECT_EQ(PageState(), "1/1");
  // A body claiming 200 items shows at most five cells.
  MailBodyOf(1, 0, 0, 2, 200);
  ASSERT_NE(Mail(), nullptr);
  EXPECT_LE(Mail()->ItemCount(), MailWnd::kCells);
  // A text filling its field without an end shows within 255 bytes, cut
  // at a whole character.
  auto body = std::make_unique<MailBody>();
  std::memset(body->text, 'x', sizeof body->text);
  body->text[254] = char(0xB0); // a lead byte whose trail would be byte 256
  body->text[255] = char(0xA1);
  Mail()->SetMail(1, *body);
  std::string shown;
  dynamic_cast<RDWnd2DRichEditCL*>(Mail()->TryFindChildM("GUI_EDT_TEXT"))->GetAllText(shown);
  EXPECT_EQ(shown, std::string(254, 'x'));
}

} // namespace
} // namespace blockmail
