// The mail headers: pages into their box, the flags, the requests for the
// next page, the open windows told.
#include "RecordStoresFixture.h"

namespace {

// The box goes into the sender kind: 0 is the received box and 1 the sent one. The name is stored
// as the title, which lets a test tell two headers with the same id apart.
MailHeader Mail(uint64_t id, uint8_t box, uint32_t flags, const std::string& name = "peer") {
  MailHeader header{};
  header.mailId = id;
  header.senderKind = box;
  header.flags = flags;
  PutRecordText(header.title, name);
  return header;
}

class MailDataMgr : public RecordStoresTest {
protected:
  void SetUp() override {
    RecordStoresTest::SetUp();
    store = CMailDataMgr::GetInstance();
  }
  // The box and mail id of each list request (chat-centre 52).
  std::vector<std::pair<int, uint64_t>> Asked() const {
    // Reads the sent frames back: one byte of box and eight of mail id make the nine-byte body.
    // Frames of another module, id or size are passed over.
    std::vector<std::pair<int, uint64_t>> out;
    for (const Sent& s : SentFrames())
      if (s.module == 2 && s.id == 52 && s.body.size() == 9)
        out.emplace_back(s.body[0], Le(s.body, 1, 8));
    return out;
  }
  CMailDataMgr* store = nullptr;
};

TEST_F(MailDataMgr, APageGoesWhollyToTheBoxOfItsFirstHeaderAndLaterCopiesWin) {
  windows.GUIFormManager_ShowMailListWnd();
  // The first header says box 1, so mail 3 goes to the sent box too, although its own field says
  // 0. Mail 5 comes twice and the second copy replaces the first, leaving two mails.
  const MailHeader page[] = {Mail(5, 1, 0), Mail(3, 0, 0), Mail(5, 1, 1, "later")};
  store->OnMailList(3, page);
  EXPECT_TRUE(store->ReceivedBox().empty());
  ASSERT_EQ(store->SentBox().size(), 2u);
  EXPECT_STREQ(store->SentBox().at(5).title, "later");
  // The box is ordered by id, so 3 comes first even though 5 arrived before it.
  EXPECT_EQ(store->SentBox().begin()->first, 3u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "call MailListWnd::ShowBox obj 1"), calls.end());
  // A page without headers has no box: nothing changes, nothing is redrawn.
  Reset();
  // A valid header stands behind the pointer, so it is the count of 0 or -5 that must keep it out.
  const MailHeader none[] = {Mail(9, 0, 0)};
  store->OnMailList(0, none);
  store->OnMailList(-5, none);
  EXPECT_TRUE(store->ReceivedBox().empty());
  EXPECT_EQ(Called("MailListWnd"), 0u);
}

// Slot n owns bit n: clearing slot 3 takes 0x08 from 0xFF and leaves 0xF7. Slot 0 is refused
// because bit 0 is the one MarkRead clears, and slots from 8 up lie beyond the flag bits.
TEST_F(MailDataMgr, AttachmentFlagsClearOnlyForSlotsOneToSeven) {
  const MailHeader page[] = {Mail(7, 0, 0xFF)};
  store->OnMailList(1, page);
  windows.GUIFormManager_ShowMailWnd();
  Reset();
  for (uint8_t slot : {0, 8, 255})
    store->ClearAttachmentFlag(7, slot);
  EXPECT_EQ(store->FindMail(7)->flags, 0xFFu);
  EXPECT_EQ(Called("MailWnd::Refresh"), 0u);
  store->ClearAttachmentFlag(7, 3);
  EXPECT_EQ(store->FindMail(7)->flags, 0xF7u);
  EXPECT_EQ(Called("MailWnd::Refresh"), 1u);
  // An unknown mail changes nothing, so the window is not redrawn either.
  store->ClearAttachmentFlag(99, 3); // unknown mail
  EXPECT_EQ(Called("MailWnd::Refresh"), 1u);
}

TEST_F(MailDataMgr, MarkReadRedrawsTheListWithTheMailsBox) {
  const MailHeader sent[] = {Mail(4, 1, 0x3)};
  store->OnMailList(1, sent);
  windows.GUIFormManager_ShowMailListWnd();
  Reset();
  // Clears bit 0 and leaves the others: 0x3 becomes 0x2.
  store->MarkRead(4);
  EXPECT_EQ(store->FindMail(4)->flags, 0x2u);
  EXPECT_EQ(Called("MailListWnd::ShowBox obj 1"), 1u);
  // Counts the calls for any box; together with the line above it rules out a second redraw for
  // box 0.
  EXPECT_EQ(Called("MailListWnd::ShowBox"), 1u);
}

TEST_F(MailDataMgr, ListRequestsAskAfterTheLargestIdOfTheBox) {
  store->RequestMailList(false);
  // The large id does not fit 32 bits: cut short it would be 2, less than 9, and the wrong mail
  // would be asked after. An empty box asks after 0.
  const MailHeader received[] = {Mail(0x100000002ull, 0, 0), Mail(9, 0, 0)};
  store->OnMailList(2, received);
  store->RequestMailList(false);
  store->RequestMailList(true);
  EXPECT_EQ(Asked(), (std::vector<std::pair<int, uint64_t>>{{0, 0}, {0, 0x100000002ull}, {1, 0}}));
}

// The same id may stand in both boxes. The received copy hides the sent one, so DeleteMail has to
// remove both, or the sent copy would turn up in the next FindMail.
TEST_F(MailDataMgr, FindLooksInTheReceivedBoxFirstAndDeleteEmptiesBoth) {
  const MailHeader received[] = {Mail(6, 0, 0, "in")};
  const MailHeader sent[] = {Mail(6, 1, 0, "out"), Mail(8, 1, 0)};
  store->OnMailList(1, received);
  store->OnMailList(2, sent);
  ASSERT_NE(store->FindMail(6), nullptr);
  EXPECT_STREQ(store->FindMail(6)->title, "in");
  EXPECT_EQ(store->FindMail(7), nullptr);
  store->DeleteMail(6);
  EXPECT_EQ(store->FindMail(6), nullptr);
  EXPECT_EQ(store->SentBox().size(), 1u);
}

} // namespace
