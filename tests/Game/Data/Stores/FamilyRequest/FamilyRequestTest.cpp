// The family requests, prompts and notices: the name check, the refusals
// before a request, the confirmation and question boxes answered by their
// buttons, the parting words, the applicants refused in a batch.
#include <cstring>

#include "Core/Log/BoundedFormat.h"
#include "FamilyRequestFixture.h"
#include "Game/Forwarders/StateForwarder.h"

namespace familyreq {
namespace {

// Drives the family store's requests, prompts and notices, and checks what the player is shown,
// which boxes open and which frames go out. A test first brings the store into a state by feeding
// it records such as titles, war lists or applicants, then calls a request or answers a box by its
// buttons. Sent() gives the recorded frames as text, with the message numbers first and the fields
// after them. The recorders keep adding up, so Clear, or emptying net.frames, comes before the
// step being measured. Some tests call through StateForwarder and expect the same store to answer.
class FamilyNameCheck : public FamilyRequestTest {};
class FamilyPrompts : public FamilyRequestTest {};
class FamilyApplicants : public FamilyRequestTest {};

// The last chat-centre frame decoded as T.
template <class T>
T LastSent(const RecordingNetManager& net) {
  // Counting the buffer in max_align_t units aligns it for whichever record the decoder writes
  // there. The division rounds down, so one more unit keeps the buffer at least largestRecord
  // bytes long.
  auto area = std::make_unique<std::max_align_t[]>(CClientCS::Module().largestRecord / sizeof(std::max_align_t) + 1);
  T out{};
  if (!net.frames.empty()) {
    const auto& f = net.frames.back();
    // The message is decoded from the fifth byte of the frame on. With no frame, or a negative
    // decode result, the returned value stays zeroed, so a test that compares a name sees an empty
    // string instead of stale bytes.
    if (DecodeModuleMessage(CClientCS::Module(), f.data() + 4, int(f.size() - 4), area.get()) >= 0)
      std::memcpy(&out, area.get(), sizeof out);
  }
  return out;
}

// Ends on a whole character (no lone lead byte at the end).
bool WholeCharacters(const char* text) { return SafeCutLength(text, strlen(text)) == strlen(text); }

// The length tests count on each character taking two bytes, so n characters make 2n bytes: 15 of
// them fill 30 bytes.
std::string TwoByteChars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "橡";
  return s;
}

TEST_F(FamilyNameCheck, EmptyAndProhibitedNamesAreRefusedAndOthersGoAsTyped) {
  // The cases meet this word both inside a longer name, "xbadx", and alone, so the check has to
  // search within the name.
  WriteAccountWords({"bad"});
  struct Case {
    const char* what;
    std::function<bool()> run;
    bool result;
    std::vector<std::string> lines;
    std::vector<int32_t> messages;
    std::vector<std::string> sent;
  };
  // A refusal shows itself in one of two ways: a blank name puts a line into the chat, a
  // prohibited word shows a message number, 100134 for a family and 100135 for a title. Both
  // return false and send nothing. The check for blanks doesn't trim what is sent: "  Oak" goes
  // out with its two spaces.
  const Case cases[] = {
      {"spaces only", [&] { return store->CreateFamily("   "); }, false, {"行会名称不能为空。"}, {}, {}},
      {"title of spaces", [&] { return store->RenameTitle(7, "   "); }, false, {"封号名称不能为空。"}, {}, {}},
      {"ally of spaces", [&] { return store->AddRelation(" ", 1); }, false, {"行会名称不能为空。"}, {}, {}},
      {"leading spaces kept", [&] { return store->CreateFamily("  Oak"); }, true, {}, {}, {"2:46 f1=\"  Oak\""}},
      {"account word", [&] { return store->CreateFamily("xbadx"); }, false, {}, {100134}, {}},
      {"account word in a title", [&] { return store->CreateTitle("bad"); }, false, {}, {100135}, {}},
      {"enemy", [&] { return store->AddRelation("Oak", 2); }, true, {}, {}, {"2:40 f1=2 f2=\"Oak\""}},
      {"rename", [&] { return store->RenameTitle(7, "Elder"); }, true, {}, {}, {"2:34 f1=7 f2=\"Elder\""}},
      {"delete",
       [&] {
         // Deleting uses the rename message 2:34 with an empty name, which is why RenameTitle must
         // refuse a blank one. The lambda returns true just to fit the table.
         store->DeleteTitle(7);
         return true;
       },
       true,
       {},
       {},
       {"2:34 f1=7 f2=\"\""}},
  };
  for (const Case& c : cases) {
    // Lines, colours, message numbers and frames of the previous case would otherwise count for
    // this one.
    Clear();
    EXPECT_EQ(c.run(), c.result) << c.what;
    EXPECT_EQ(seam.lines, c.lines) << c.what;
    // A case without lines has no colour to compare, so this loop matters for the three blank
    // names.
    for (uint32_t colour : seam.colours)
      EXPECT_EQ(colour, 0xFFD10108u) << c.what;
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
  }
}

TEST_F(FamilyNameCheck, LongNamesAreCutToTheirFieldOnACharacterBoundary) {
  // Of 40 letters 31 are sent, which leaves the last byte of a 32-byte field for the terminator.
  ASSERT_TRUE(store->CreateFamily(std::string(40, 'a')));
  EXPECT_EQ(std::string(LastSent<CClientCS::FamilyCreateReq>(net).familyName), std::string(31, 'a'));
  // Twenty two-byte characters: the sixteenth would end past byte 31.
  ASSERT_TRUE(store->AddRelation(TwoByteChars(20), 1));
  // Fifteen characters take 30 bytes. Filling byte 31 as well would send half a character, so that
  // byte is given up.
  EXPECT_EQ(std::string(LastSent<CClientCS::FamilyRelationAddReq>(net).familyName), TwoByteChars(15));
}

TEST_F(FamilyNameCheck, ANewTitleTakesTheFirstFreeIdOrIsRefusedWhenNoneIsLeft) {
  auto titles = std::make_unique<CClientCS::FamilyTitleListNtf>();
  titles->titleCount = 0;
  // Ids 1 to 19 are taken except 3 and 9, which puts 17 titles at indexes 0 to 16.
  for (int id = 1; id < 20; ++id) {
    if (id == 3 || id == 9)
      continue;
    titles->titles[titles->titleCount].rank = uint8_t(id);
    CopyTextField(titles->titles[titles->titleCount].title, 32, "t" + std::to_string(id));
    ++titles->titleCount;
  }
  store->OnTitles(*titles);
  EXPECT_TRUE(store->CreateTitle("Sage"));
  // Id 3 is free too, yet the new title gets 9: the search passes over 3.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:34 f1=9 f2=\"Sage\""});

  // The eighteenth title takes id 9, so of 1 to 19 just 3 is left. The next request must be
  // refused, which also shows that no id above 19 is tried.
  titles->titles[titles->titleCount].rank = 9;
  CopyTextField(titles->titles[titles->titleCount].title, 32, "t9");
  ++titles->titleCount;
  store->OnTitles(*titles);
  Clear();
  // The result is true even though nothing is sent. It tells whether the name passed the check, so
  // a caller can't read it as "the request went out"; the missing id is reported by message
  // 100136.
  EXPECT_TRUE(store->CreateTitle("Sage"));
  EXPECT_EQ(seam.messages, std::vector<int32_t>{100136});
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FamilyPrompts, InvitingNeedsAFamilyAndTheLeadersOrDeputysTitle) {
  struct Case {
    uint64_t family;
    uint8_t title;
    std::vector<std::string> lines;
    std::vector<std::string> sent;
  };
  // Titles 1 and 2 may invite, title 3 may not. The invited name is sent as typed, with the spaces
  // around it.
  const Case cases[] = {
      {0, 1, {"你没有行会。"}, {}},
      {77, 3, {"你没有邀请权限。"}, {}},
      {77, 1, {}, {"2:23 f1=\" Bo \""}},
      {77, 2, {}, {"2:23 f1=\" Bo \""}},
  };
  for (const Case& c : cases) {
    // The reset takes away the family of the case before. The first case gives none afterwards, so
    // its title number is never handed to the store.
    store->ResetData(true);
    if (c.family != 0)
      GiveFamily(c.family, "Oak", 3, c.title);
    Clear();
    store->InviteToFamily(" Bo ");
    EXPECT_EQ(seam.lines, c.lines) << int(c.title);
    EXPECT_EQ(Sent(), c.sent) << int(c.title);
  }
}

TEST_F(FamilyPrompts, DisbandingChecksTitleMembersAndWarsBeforeItAsks) {
  // Two separate records can stop a disbanding: a war list with another family's name, and a
  // castle list that names the player's own family, Oak. Both end in message 100137.
  auto war = std::make_unique<CClientGS::GsNtf147>();
  war->nameCount = 1;
  CopyTextField(war->names[0].name, sizeof war->names[0].name, "Foxes");
  auto castles = std::make_unique<CClientGS::FamilyInfoNtf>();
  castles->recordCount = 1;
  CopyTextField(castles->familyRecords[0].familyName, 32, "Oak");
  struct Case {
    const char* what;
    uint8_t title;
    uint32_t members;
    int wars; // 0 none, 1 a war, 2 a castle
    std::vector<std::string> boxes;
    std::vector<int32_t> messages;
  };
  // Each of the first four cases breaks a single condition, so the box or message it gets points
  // to the check that stopped it. The last one breaks none and gets the question.
  const Case cases[] = {
      {"deputy", 2, 1, 0, {"只有行会会长才可以解散行会"}, {}},
      {"two members", 1, 2, 0, {"行会中还有其他成员,无法解散行会,请先将其他成员全部开除"}, {}},
      {"at war", 1, 1, 1, {}, {100137}},
      {"a castle", 1, 1, 2, {}, {100137}},
      {"alone", 1, 1, 0, {"请确认是否要解散行会(行会一旦解散,就无法恢复)"}, {}},
  };
  for (const Case& c : cases) {
    // The case "alone" follows the castle case and still gets its question, so this reset has to
    // drop the war and castle lists along with the family.
    store->ResetData(true);
    GiveFamily(77, "Oak", c.members, c.title);
    if (c.wars == 1)
      store->OnWarList(*war);
    if (c.wars == 2)
      store->OnCastleWarList(*castles);
    Clear();
    store->DisbandFamily();
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    EXPECT_TRUE(Sent().empty()) << c.what;
    // Boxes left open would show up in BoxTexts of the next case.
    for (::MessageBoxCL* box : OpenBoxes())
      box->CloseM();
  }

  // The confirmation: Cancel sends nothing; OK disbands and closes the
  // family window.
  store->DisbandFamily();
  // The question opens here because the last case left the store with title 1, one member and no
  // wars. Changing the order of the cases would change what this box is.
  ClickCancel(TopBox());
  EXPECT_TRUE(Sent().empty());
  // The window is opened first so that its closing after the OK can be seen at all.
  seam.GUIFormManager_ShowFamilyWnd();
  ASSERT_NE(seam.GUIFormManager_GetFamilyWnd(), nullptr);
  // The family window asks for the family's data as it opens.
  net.frames.clear();
  store->DisbandFamily();
  ClickOk(TopBox());
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:39"});
  EXPECT_EQ(seam.GUIFormManager_GetFamilyWnd(), nullptr);
  EXPECT_TRUE(OpenBoxes().empty());
}

// Leaving takes two steps: a question, then an input box for the parting words. The leave message
// goes out with the words, so a player who stops at either step is still in the family.
TEST_F(FamilyPrompts, QuittingAsksThenTakesThePartingWords) {
  GiveFamily(77, "Oak", 3, 4);
  store->QuitFamily();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"退出行会后, 贡献度等信息将清零, 是否确认要退出行会?"});
  ClickCancel(TopBox());
  // Cancel ends it at the question, before the input box is made.
  EXPECT_TRUE(CallsStarting("InputBoxCL::").empty());

  store->QuitFamily();
  ClickOk(TopBox());
  // The number 6 is the purpose the input box is opened with; the box for a kicked player gets 7.
  // Its text starts empty here, while the kicked player's is filled in beforehand.
  EXPECT_EQ(CallsStarting("InputBoxCL::"),
            (std::vector<std::string>{
                "call InputBoxCL::InputBoxCL \"InputBox\" obj 6 1", "call InputBoxCL::SetTextM obj \"临别赠言:\"",
                "call InputBoxCL::SetMaxTextLength obj 255", "call InputBoxCL::SetText obj \"\""}));
  EXPECT_TRUE(Sent().empty());

  seam.GUIFormManager_ShowFamilyWnd();
  // The family window asks for the family's data as it opens.
  net.frames.clear();
  // Called directly, in place of typing into the input box and confirming it. Sending the words
  // also closes the family window.
  store->LeaveWithWords("bye");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:36 f1=\"bye\""});
  EXPECT_EQ(seam.GUIFormManager_GetFamilyWnd(), nullptr);
}

TEST_F(FamilyPrompts, KickedEmptiesTheFamilyKeepsTheWarsAndOffersPartingWords) {
  // The store empties the family name on the local player too, so the test needs one registered as
  // the player's own.
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  GameSence::Instance()->SetPlayerSelf(self.get());
  auto war = std::make_unique<CClientGS::GsNtf147>();
  war->nameCount = 1;
  CopyTextField(war->names[0].name, sizeof war->names[0].name, "Foxes");
  CClientCS::FamilyKickedNtf kicked{};
  CopyTextField(kicked.familyName, sizeof kicked.familyName, "Oak");

  // Both rounds give the family, the war list and the player's family name afresh, since OnKicked
  // empties two of the three. The war list must outlast it, with a leader named or not.
  for (const char* leader : {"", "Ann"}) {
    GiveFamily(77, "Oak", 3, 4);
    store->OnWarList(*war);
    self->SetFamilyName("Oak");
    Clear();
    CopyTextField(kicked.leaderName, sizeof kicked.leaderName, leader);
    store->OnKicked(kicked);
    EXPECT_EQ(store->GetFamilyId(), 0u) << leader;
    EXPECT_TRUE(store->IsAtWar()) << leader;
    EXPECT_EQ(self->GetFamilyName(), "") << leader;
  }
  // Only the notice with a leader opens the box.
  EXPECT_EQ(CallsStarting("InputBoxCL::"),
            (std::vector<std::string>{"call InputBoxCL::InputBoxCL \"InputBox\" obj 7 1",
                                      "call InputBoxCL::SetTextM obj \"临别赠言:\"",
                                      "call InputBoxCL::SetMaxTextLength obj 255",
                                      "call InputBoxCL::SetText obj \"您被 Oak 行会的 Ann 会长 踢出了行会\""}));
  // Clear in the second round threw away the calls of the first, so the notice without a leader is
  // sent once more to show that it opens no input box.
  Clear();
  CopyTextField(kicked.leaderName, sizeof kicked.leaderName, "");
  store->OnKicked(kicked);
  EXPECT_TRUE(CallsStarting("InputBoxCL::").empty());
}

// The answer carries the id of the invitation in f1 and 1 for OK or 0 for Cancel in f2.
// Invitations 7 and 8 are answered differently, so a mixed-up id or button would show.
TEST_F(FamilyPrompts, AnInvitationIsAnsweredByItsButtonsWithItsOwnId) {
  store->OnInvitation(7, "Oak");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Oak 行会邀请您加入, 是否同意?"});
  ClickOk(TopBox());
  store->OnInvitation(8, "Elm");
  ClickCancel(TopBox());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:25 f1=7 f2=1", "2:25 f1=8 f2=0"}));
  // Closed without an answer: nothing goes out, the kept id is freed once.
  store->OnInvitation(9, "Ash");
  TopBox()->CloseM();
  // Closing is not a refusal: the count stays at the two answers from before.
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(OpenBoxes().empty());
  // A family's name brings no markup into the box.
  store->OnInvitation(10, "#COLORFF0000#Oak#UILINK<WND:x,STR:y>#");
  // The colour and the link are cut out and "Oak" is left, so the text equals that of the first
  // invitation.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Oak 行会邀请您加入, 是否同意?"});
  TopBox()->CloseM();
}

// This answer has no id to go by. It names the asking family in f1, with 1 or 0 in f2 as for an
// invitation.
TEST_F(FamilyPrompts, AnAllianceRequestIsAnsweredWithTheAskingFamilysName) {
  store->OnAllianceRequest("Oak");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Oak行会请求与您的行会结盟, 是否同意?"});
  ClickOk(TopBox());
  store->OnAllianceRequest("Elm");
  ClickCancel(TopBox());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:42 f1=\"Oak\" f2=1", "2:42 f1=\"Elm\" f2=0"}));

  // The longest name: the box text stays within 63 bytes on whole
  // characters, the answer carries the whole name.
  const std::string longest = TwoByteChars(15) + "x";
  store->OnAllianceRequest(longest);
  const std::string text = TopBox()->GetMessageText();
  EXPECT_LE(text.size(), 63u);
  EXPECT_TRUE(WholeCharacters(text.c_str()));
  // Searching from the end but no further than position 0 tests for a prefix: the cut must fall in
  // the question, not in the name.
  EXPECT_EQ(text.rfind(longest, 0), 0u);
  ClickOk(TopBox());
  // The name must be kept apart from the box text, since the text may be cut.
  EXPECT_EQ(std::string(LastSent<CClientCS::FamilyAllyReplyReq>(net).familyName), longest);
}

TEST_F(FamilyPrompts, HavingAFamilyIsCheckedAndTheListToggledWithout) {
  // With the list open, the first check closes it and sends nothing. The second opens it and asks
  // for the list. Showing the window by itself sends no request, so the request belongs to the
  // store's toggle.
  seam.GUIFormManager_ShowFamilyListWnd();
  EXPECT_FALSE(store->CheckHasFamily(true));
  EXPECT_EQ(seam.GUIFormManager_GetFamilyListWnd(), nullptr);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(store->CheckHasFamily(true));
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=256 f2=0 f3=14 f4=0 f5=\"\""});
  Clear();
  // With false the check just answers, and with a family the window is left alone even for true.
  // The empty Sent() at the end covers both calls.
  EXPECT_FALSE(store->CheckHasFamily(false));
  GiveFamily(77, "Oak", 3, 4);
  EXPECT_TRUE(store->CheckHasFamily(true));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FamilyPrompts, TheNameAndTargetPromptsOpenTheirInputBoxes) {
  StateForwarder forwarder;
  struct Case {
    std::function<void()> run;
    // The numbers are kept as text because they are joined straight into the expected call lines.
    std::string purpose, title, length;
  };
  const Case cases[] = {
      {[&] { forwarder.CFamilyDataMgr_PromptFamilyName(); }, "3", "请输入行会名称:", "20"},
      {[&] { forwarder.CFamilyDataMgr_AskWarTarget(); }, "12", "请输入要进行行会战的目标行会名称:", "20"},
      {[&] { forwarder.CFamilyDataMgr_AskSiegeTarget(); }, "13", "请输入要进行攻城战的目标城堡名称:", "12"},
  };
  for (const Case& c : cases) {
    Clear();
    c.run();
    // The whole list of calls is compared, so this also shows that no SetText follows: these boxes
    // get no text beforehand, unlike those for parting words.
    EXPECT_EQ(CallsStarting("InputBoxCL::"),
              (std::vector<std::string>{"call InputBoxCL::InputBoxCL \"InputBox\" obj " + c.purpose + " 1",
                                        "call InputBoxCL::SetTextM obj \"" + c.title + "\"",
                                        "call InputBoxCL::SetMaxTextLength obj " + c.length}));
  }
}

TEST_F(FamilyPrompts, TheStateSeamsNoticesReachTheStore) {
  StateForwarder forwarder;
  forwarder.CFamilyDataMgr_OnFamilyInvite(5, "Oak");
  forwarder.CFamilyDataMgr_OnAllyInvite("Elm");
  // Both boxes are open together and listed in the order they came, so the second request doesn't
  // replace the first.
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Oak 行会邀请您加入, 是否同意?", "Elm行会请求与您的行会结盟, 是否同意?"}));
  GiveFamily(77, "Oak", 3, 4);
  EXPECT_TRUE(forwarder.CFamilyDataMgr_CheckHasFamily(true));
  // A zeroed notice names neither family nor leader, and the store must still drop its own family.
  CClientCS::FamilyKickedNtf kicked{};
  forwarder.CFamilyDataMgr_OnKicked(&kicked);
  EXPECT_EQ(store->GetFamilyId(), 0u);
}

// Builds an applicant page whose players have the ids 100, 101 and so on. The reference it hands
// out lives as long as the object, so a temporary one serves for a single call.
class ApplicantPage {
public:
  explicit ApplicantPage(int count) : record_(std::make_unique<CClientCS::FamilyApplicantListNtf>()) {
    record_->total = uint32_t(count);
    record_->applicantCount = int32_t(count);
    // The record gets the full count, but entries are filled up to 50 at most. A count of 70
    // therefore claims 20 applicants that the page doesn't hold.
    for (int i = 0; i < count && i < 50; ++i)
      record_->applicants[i].playerId = uint64_t(100 + i);
  }
  const CClientCS::FamilyApplicantListNtf& operator*() const { return *record_; }

private:
  std::unique_ptr<CClientCS::FamilyApplicantListNtf> record_;
};

TEST_F(FamilyApplicants, NoApplicantsNothingToClear) {
  // An empty list gets no question.
  store->ClearApplicants();
  EXPECT_TRUE(OpenBoxes().empty());
}

TEST_F(FamilyApplicants, ClearingRefusesEachThenAsksOnceAndHoldsTheApplicantPageMeanwhile) {
  store->OnApplicants(*ApplicantPage(3));
  seam.GUIFormManager_ShowFamilyWnd();
  // The family window asks for the family's data as it opens.
  net.frames.clear();
  store->ClearApplicants();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"清空申请列表将会拒绝列表里的所有申请者!是否确认要继续?"});
  ClickCancel(TopBox());
  EXPECT_TRUE(Sent().empty());

  // A change of the applicants while the refusals go out asks for nothing.
  net.onSend = [this] {
    // Byte 6 holds the message number, and 22 is a refusal. Other messages are ignored, so a
    // request sent by OnFamilyChanged would be recorded without calling back endlessly. The
    // reference is read before that call, as a further frame could move the vector's contents.
    const std::vector<uint8_t>& f = net.frames.back();
    if (f.size() >= 8 && f[6] == 22)
      store->OnFamilyChanged(0x40);
  };
  store->ClearApplicants();
  ClickOk(TopBox());
  net.onSend = nullptr;
  // Three refusals and a single request for the list at the end. A change that slipped through
  // would put a "2:26 f1=64" between them.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"2:22 f1=100 f2=0", "2:22 f1=101 f2=0", "2:22 f1=102 f2=0",
                                              "2:26 f1=32 f2=0 f3=0 f4=0 f5=\"\""}));
  Clear();
  // After the last refusal the hold is over: the same change, 0x40, now asks with f1=64.
  store->OnFamilyChanged(0x40);
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=64 f2=0 f3=0 f4=0 f5=\"\""});
}

TEST_F(FamilyApplicants, AStoredCountPastThePageIsWalkedAsThePage) {
  store->OnApplicants(*ApplicantPage(70));
  ASSERT_EQ(store->GetApplicantPage().count, 70);
  // Confirmed directly with 1, without the box. The stored count is 70, but the walk must end at
  // the 50 entries of the page: ids 100 to 149, then the request, 51 frames in all.
  store->OnClearApplicantsConfirmed(1);
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 51u);
  EXPECT_EQ(sent[49], "2:22 f1=149 f2=0");
  EXPECT_EQ(sent[50], "2:26 f1=32 f2=0 f3=0 f4=0 f5=\"\"");
}

} // namespace
} // namespace familyreq
