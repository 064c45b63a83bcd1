// The family data of the chat centre: the family list's placement, members,
// titles, relations, texts, change bits and resets.
#include <set>

#include "FamilyFixture.h"
#include "Platform/Os/CrtRand.h"

namespace {

using ListRecord = CClientCS::FamilyListNtf;

// The count is separate from the number of filled slots, so a test can send a count the record
// does not back up. Ids run from 1000, and f6 alternates 0 and 1 with the id, which shows whether
// an entry's fields stay together when it is moved.
std::unique_ptr<ListRecord> FamilyList(uint32_t total, uint32_t second, int32_t count, int filled) {
  auto r = std::make_unique<ListRecord>();
  r->a = total;
  r->b = second;
  r->familyCount = count;
  for (int i = 0; i < filled && i < 100; ++i) {
    r->families[i].familyId = 1000 + uint64_t(i);
    PutFamilyText(r->families[i].familyName, "F" + std::to_string(i));
    r->families[i].f6 = uint8_t(i & 1);
  }
  return r;
}

// The placement as its steps read, drawn from the same seed.
std::vector<uint64_t> LiteralPlacement(int n, int64_t seed) {
  // Seeding restarts the sequence, so the result depends on the seed and n alone.
  Os::SRand(uint32_t(seed));
  // Scales a value below 32768 to 0..n-1: with n = 5, 16384 gives 2.5 and so slot 2.
  auto draw = [n] { return 0 + int(double(Os::Rand()) / 32768.0 * double(n - 0)); };
  // One draw is thrown away before the first placement. Without it every later draw would be
  // shifted by one and the order would no longer match the store's.
  draw();
  std::vector<uint64_t> slots(size_t(n), 0);
  // Each id goes to its drawn slot or, if that is taken, to the next free one, wrapping at the
  // end: with n = 5 and slots 4 and 0 taken, a draw of 4 ends in slot 1. Zero marks a free slot,
  // which works because the ids start at 1000. The search ends because there are as many slots as
  // ids.
  for (int i = 0; i < n; ++i) {
    int slot = draw() % n;
    while (slots[size_t(slot)] != 0)
      slot = (slot + 1) % n;
    slots[size_t(slot)] = 1000 + uint64_t(i);
  }
  return slots;
}

} // namespace

TEST_F(FamilyStore, TheFamilyListIsPlacedAtRandomAndAnEmptyAnswerAsksAgain) {
  // A first page to keep.
  store->OnFamilyList(*FamilyList(7, 1, 5, 5));
  // A copy, not a reference, so the later cases can compare the store with the page as it was
  // here.
  const FamilyListPage before = store->GetFamilyListPage();
  EXPECT_EQ(before.total, 7);
  EXPECT_EQ(before.count, 5);
  EXPECT_EQ(std::vector<uint64_t>({before.entries[0].familyId, before.entries[1].familyId, before.entries[2].familyId,
                                   before.entries[3].familyId, before.entries[4].familyId}),
            LiteralPlacement(5, kFamilyTestTime));
  // The id tells which record an entry came from, so name and f6 can be checked wherever the entry
  // landed.
  for (int i = 0; i < 5; ++i) {
    const FamilyListEntry& e = before.entries[i];
    EXPECT_EQ(std::string(e.familyName), "F" + std::to_string(e.familyId - 1000));
    EXPECT_EQ(e.f6, uint8_t((e.familyId - 1000) & 1));
  }

  struct Case {
    uint32_t total, second;
    int32_t count;
    std::vector<SentFamilyCmd> sent;
    bool windowShown;
  } cases[] = {
      {30, 0, 0, {{256, 0, 14, 0}}, false}, // a total without a page: ask for the first page
      {30, 1, 0, {}, true},                 // otherwise an empty page keeps the stored one
      {0, 0, 0, {}, true},
      {30, 0, -3, {}, true},
  };
  for (const Case& c : cases) {
    // Each case starts with the list window closed, and the records are cleared after that, so the
    // counts below belong to the one answer that follows.
    windows.GUIFormManager_CloseFamilyListWnd();
    Reset();
    store->OnFamilyList(*FamilyList(c.total, c.second, c.count, 0));
    EXPECT_EQ(Commands(), c.sent) << c.total << " " << c.second;
    EXPECT_EQ(Called("GUIFormManager::ShowFamilyListWnd"), c.windowShown ? 1u : 0u);
    EXPECT_EQ(Called("FamilyListWnd::Refresh"), c.windowShown ? 1u : 0u);
    EXPECT_EQ(store->GetFamilyListPage().total, 7);
    EXPECT_EQ(store->GetFamilyListPage().entries[0].familyId, before.entries[0].familyId);
  }
  // An open list window is refreshed, not opened again.
  Reset();
  // The last case above left the window open, which is the state this step needs.
  store->OnFamilyList(*FamilyList(3, 0, 2, 2));
  EXPECT_EQ(Called("GUIFormManager::ShowFamilyListWnd"), 0u);
  EXPECT_EQ(Called("FamilyListWnd::Refresh"), 1u);
}

// The count is stored as sent, but the page has 100 entries, so code that walks the page has to
// stop at the slots and not at the count.
TEST_F(FamilyStore, AFamilyListCountBeyondItsSlotsIsWalkedAsTheSlots) {
  store->OnFamilyList(*FamilyList(500, 0, 120, 100));
  const FamilyListPage& page = store->GetFamilyListPage();
  EXPECT_EQ(page.count, 120); // kept as received
  std::set<uint64_t> ids;
  for (const FamilyListEntry& e : page.entries)
    ids.insert(e.familyId);
  // A hundred distinct ids with 1000 as the lowest and 1099 as the highest means that each record
  // was placed exactly once and no slot was left empty.
  EXPECT_EQ(ids.size(), 100u);
  EXPECT_EQ(*ids.begin(), 1000u);
  EXPECT_EQ(*ids.rbegin(), 1099u);
}

namespace {

// Player ids follow the position, 100 for the first name, so a test can tell which of two equal
// names was kept. The loop stops at the record's 100 slots.
std::unique_ptr<CClientCS::FamilyMemberListNtf> Members(uint32_t total, const std::vector<std::string>& names) {
  auto r = std::make_unique<CClientCS::FamilyMemberListNtf>();
  r->total = total;
  r->memberCount = int32_t(names.size());
  for (size_t i = 0; i < names.size() && i < 100; ++i) {
    r->members[i].playerId = 100 + i;
    PutFamilyText(r->members[i].name, names[i]);
    r->members[i].level = uint32_t(10 + i);
  }
  return r;
}

// The names have to differ because the store keys members by name; repeated ones would shrink the
// list. Starting at 100 gives them all the same length for up to 900 names.
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i)
    out.push_back("m" + std::to_string(100 + i));
  return out;
}

} // namespace

TEST_F(FamilyStore, MembersTakeTheTotalOrTheSearchCount) {
  // A total other than 0 is kept as it is, even when it is below the count (7 with 30 records).
  // With a total of 0 the record count is kept instead, and 24 records or more bring up the
  // message box: 23 does not, 24 does. The 30 records with total 7 show that the box depends on
  // the zero total too.
  struct Case {
    uint32_t total;
    int count;
    int32_t kept;
    bool box;
  } cases[] = {
      {0, 24, 24, true}, {0, 23, 23, false}, {50, 10, 50, false}, {0, 0, 0, false}, {7, 30, 7, false},
  };
  for (const Case& c : cases) {
    Reset();
    store->OnMembers(*Members(c.total, Numbered(c.count)));
    EXPECT_EQ(store->GetMemberTotal(), c.kept) << c.total << " " << c.count;
    EXPECT_EQ(store->GetMemberList().size(), size_t(c.count));
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "call MessageBoxCL::SetMessageText obj \"查询结果太多,请用合适的关键字查询!\""),
              c.box ? 1 : 0)
        << c.count;
  }
  // A count past the 100 slots is kept as the total and walked as 100.
  auto many = Members(0, Numbered(100));
  // The builder sets the count from the names, so it is raised by hand to go past the slots.
  many->memberCount = 150;
  store->OnMembers(*many);
  EXPECT_EQ(store->GetMemberTotal(), 150);
  EXPECT_EQ(store->GetMemberList().size(), 100u);
}

TEST_F(FamilyStore, MembersAreKeyedByNameInByteOrderAndTheFirstRecordStays) {
  // "啊" is 0xB0 0xA1: after every ASCII name.
  store->OnMembers(*Members(4, {"b", "啊", "ab", "a", "b"}));
  std::vector<std::string> names;
  for (const FamilyMemberInfo& m : store->GetMemberList())
    names.emplace_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "b", "啊"}));
  ASSERT_NE(store->FindMember("b"), nullptr);
  EXPECT_EQ(store->FindMember("b")->playerId, 100u);
  EXPECT_EQ(store->FindMember("nobody"), nullptr);
  // The open member page shows the list; without it nothing is told.
  EXPECT_EQ(Called("FamilyMemberWnd::RefreshList"), 0u);
  OpenFamilyWindow(true);
  store->OnMembers(*Members(4, {"x"}));
  EXPECT_EQ(Called("FamilyMemberWnd::RefreshList"), 1u);
  // A new list replaces the former members instead of adding to them.
  EXPECT_EQ(store->GetMemberList().size(), 1u);
}

namespace {

// Pairs of title id and name. Ids may repeat, and the count is taken from the list while the
// filling stops at 20 slots.
std::unique_ptr<CClientCS::FamilyTitleListNtf> Titles(const std::vector<std::pair<int, std::string>>& titles) {
  auto r = std::make_unique<CClientCS::FamilyTitleListNtf>();
  r->titleCount = int32_t(titles.size());
  for (size_t i = 0; i < titles.size() && i < 20; ++i) {
    r->titles[i].rank = uint8_t(titles[i].first);
    PutFamilyText(r->titles[i].title, titles[i].second);
  }
  return r;
}

std::unique_ptr<CClientCS::FamilyInfoNtf> Info(uint64_t id, const std::string& name, uint8_t myTitle) {
  auto r = std::make_unique<CClientCS::FamilyInfoNtf>();
  r->familyId = id;
  PutFamilyText(r->familyName, name);
  r->a = 3;
  r->creationTime = 1600000000;
  r->rank = myTitle;
  return r;
}

} // namespace

TEST_F(FamilyStore, TitlesKeepTheFirstNameOfAnIdAndNameThePlayersTitle) {
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  GameSence::Instance()->SetPlayerSelf(self.get());
  // The header comes first: it gives the player a family and title id 2, which the title list then
  // turns into a name.
  store->OnFamilyInfo(*Info(77, "Lions", 2));
  // Id 2 comes twice and keeps its first name. The name "长老" stands under both 2 and 9, and the
  // search by name answers the lower id.
  store->OnTitles(*Titles({{1, "会长"}, {2, "长老"}, {2, "other"}, {9, "长老"}, {6, "x"}}));
  EXPECT_EQ(store->GetTitleName(2), "长老");
  EXPECT_EQ(self->GetFamilyTitle(), "长老");
  EXPECT_EQ(store->GetMyTitleName(), "长老");
  EXPECT_EQ(store->GetTitleIdByName("长老"), 2);
  // 255 is the answer for an unknown name, whereas an unknown id gives an empty name.
  EXPECT_EQ(store->GetTitleIdByName("nobody"), 255);
  EXPECT_EQ(store->GetTitleName(200), "");
  std::vector<int> ids;
  for (const auto& [id, name] : store->CopyTitles())
    ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 6, 9}));

  // The search covers ids 4 to 19, or starts at 0 when asked to. With 4 to 19 all taken the answer
  // is -1; with 5 missing it is 5, or 0 when starting from zero, since 0 to 3 are not in the list
  // either.
  struct Case {
    std::vector<int> taken;
    bool fromZero;
    int32_t free;
  } cases[] = {
      {{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, false, -1},
      {{4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, false, 5},
      {{4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true, 0},
      {{}, false, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> titles;
    for (int id : c.taken)
      titles.push_back({id, "t" + std::to_string(id)});
    store->OnTitles(*Titles(titles));
    EXPECT_EQ(store->FindFreeTitleId(c.fromZero), c.free) << c.taken.size() << c.fromZero;
  }
  // A count past the 20 slots is walked as 20.
  auto many = Titles({{3, "a"}});
  // The 19 unfilled slots all carry id 0 and an empty name, so they fall together into one entry.
  many->titleCount = 1000;
  store->OnTitles(*many);
  EXPECT_EQ(store->CopyTitles().size(), 2u); // id 3 and the zeroed slots' id 0
  // Without a family the player holds no title.
  store->ResetData(false);
  // Title 0 is given a name here, so a player whose title id is 0 would have something to find.
  // The empty title therefore comes from having no family.
  store->OnTitles(*Titles({{0, "zero"}}));
  EXPECT_EQ(self->GetFamilyTitle(), "");
}

// The main page needs the family window, the member info also needs the member page, and the title
// window is refreshed only when both of those and itself are open. The second row shows this: the
// title window is open but the member page is not, and it gets no refresh.
TEST_F(FamilyStore, TheHeaderRefreshesTheOpenWindowsPages) {
  struct Case {
    bool window, memberPage, titleWindow;
    size_t main, memberInfo, titles;
  } cases[] = {
      {false, false, false, 0, 0, 0},
      {true, false, true, 1, 0, 0},
      {true, true, false, 1, 1, 0},
      {true, true, true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    windows.GUIFormManager_CloseFamilyWnd();
    windows.GUIFormManager_CloseFamilyTitleWnd();
    if (c.window)
      OpenFamilyWindow(c.memberPage);
    if (c.titleWindow)
      windows.GUIFormManager_ShowFamilyTitleWnd();
    Reset();
    store->OnFamilyInfo(*Info(5, "Bears", 1));
    EXPECT_EQ(Called("FamilyWnd::RefreshMain"), c.main);
    EXPECT_EQ(Called("FamilyMemberWnd::RefreshInfo"), c.memberInfo);
    EXPECT_EQ(Called("FamilyTitleWnd::Refresh"), c.titles);
  }
  EXPECT_EQ(store->GetFamilyId(), 5u);
  EXPECT_STREQ(store->GetFamilyInfo().familyName, "Bears");
  EXPECT_EQ(store->GetMyTitleId(), 1);
  EXPECT_EQ(store->GetFamilyInfo().creationTime, 1600000000u);
}

namespace {

// Serves both the ally and the enemy record, which have the same field names. The count is the
// list's size while the filling stops at 20 slots.
template <class Record>
std::unique_ptr<Record> Relations(const std::vector<std::pair<uint64_t, std::string>>& families) {
  auto r = std::make_unique<Record>();
  r->familyCount = int32_t(families.size());
  for (size_t i = 0; i < families.size() && i < 20; ++i) {
    r->families[i].familyId = families[i].first;
    PutFamilyText(r->families[i].familyName, families[i].second);
  }
  return r;
}

} // namespace

TEST_F(FamilyStore, AlliesAndEnemiesExcludeEachOther) {
  // Wolves start as enemies, so the ally list that follows has to take them out of the enemies and
  // leave Foxes there.
  store->OnEnemies(*Relations<CClientCS::FamilyEnemyListNtf>({{1, "Wolves"}, {2, "Foxes"}}));
  store->OnAllies(*Relations<CClientCS::FamilyAllyListNtf>({{3, "Hawks"}, {4, "Wolves"}, {5, "Wolves"}}));
  EXPECT_TRUE(store->IsAlly("Wolves"));
  EXPECT_EQ(store->GetEnemies().count("Wolves"), 0u);
  EXPECT_EQ(store->GetEnemies().count("Foxes"), 1u);
  EXPECT_EQ(store->GetRelationFamilyId("Wolves"), 5u); // the last entry of a name
  EXPECT_EQ(store->GetRelationFamilyId("Foxes"), 2u);
  EXPECT_EQ(store->GetRelationFamilyId("Owls"), 0u);
  // A new enemy list leaves the allies as they are.
  store->OnEnemies(*Relations<CClientCS::FamilyEnemyListNtf>({{9, "Owls"}}));
  EXPECT_EQ(store->GetRelationFamilyId("Hawks"), 3u);
  EXPECT_EQ(store->GetRelationFamilyId("Owls"), 9u);
  EXPECT_EQ(store->GetEnemies().count("Foxes"), 0u);
  EXPECT_EQ(Called("FamilyWnd::RefreshAllies"), 0u);
  OpenFamilyWindow(false);
  auto many = Relations<CClientCS::FamilyAllyListNtf>({{6, "Bats"}});
  many->familyCount = 99999;
  store->OnAllies(*many);
  EXPECT_EQ(store->GetAllies().size(), 2u); // "Bats" and the zeroed slots' empty name
  EXPECT_EQ(Called("FamilyWnd::RefreshAllies"), 1u);
  // An ally list can remove enemies, so one answer refreshes both parts of the window.
  EXPECT_EQ(Called("FamilyWnd::RefreshEnemies"), 1u);
}

TEST_F(FamilyStore, TextsEndAtTheirFirstNulAndTheEventLogGrows) {
  // The length of 13 is given (6 + 1 + 6) so that the view reaches past the NUL; built from the
  // literal alone it would end at "notice" and prove nothing.
  store->SetNotice(std::string_view("notice\0hidden", 13));
  EXPECT_EQ(store->GetNotice(), "notice");
  store->SetEventLog("line one\n");
  EXPECT_EQ(Called("FamilyWnd::"), 0u);
  OpenFamilyWindow(false);
  store->AppendEventLog("两个");
  // Appending adds the line end itself, while SetEventLog takes the text as given.
  EXPECT_EQ(store->GetEventLog(), "line one\n两个\n");
  EXPECT_EQ(Called("FamilyWnd::RefreshInfo"), 1u);
  store->SetNotice("new");
  EXPECT_EQ(Called("FamilyWnd::RefreshNotice"), 1u);

  // A flood keeps the newest hundred lines, a text of two lines counting
  // as two.
  for (int i = 0; i < 150; ++i)
    store->AppendEventLog("e" + std::to_string(i));
  store->AppendEventLog("a\nb");
  // The last text fills two of the hundred lines, leaving 98 for the flood: 150 - 98 = 52, so e52
  // is the oldest line kept.
  std::string expected;
  for (int i = 52; i < 150; ++i)
    expected += "e" + std::to_string(i) + "\n";
  EXPECT_EQ(store->GetEventLog(), expected + "a\nb\n");
}

// Bits 0x10 and 0x20 send their commands even with the window closed, and they go out before the
// lower bits. Bit 0x40 needs the window open and the batch flag off. Bit 0x08 sends nothing
// itself: it has the applicant window ask for its page, which takes the family window, the member
// page and the applicant window together. In 0x135 the 0x100 bit adds no command.
TEST_F(FamilyStore, ChangeBitsAskForWhatChanged) {
  struct Case {
    uint32_t bits;
    bool window, memberPage, applier, batch;
    std::vector<SentFamilyCmd> sent;
    size_t pageAsked;
  } cases[] = {
      {0x30, false, false, false, false, {{16, 0, 0, 0}, {32, 0, 0, 0}}, 0},
      {0x05, true, false, false, false, {{1, 0, 0, 0}, {4, 0, 0, 0}}, 0},
      {0x08, true, true, true, false, {}, 1},
      {0x08, true, false, true, false, {}, 0},
      {0x08, false, true, true, false, {}, 0},
      {0x40, true, false, false, false, {{64, 0, 0, 0}}, 0},
      {0x40, true, false, false, true, {}, 0},
      {0x40, false, false, false, false, {}, 0},
      {0x135, true, false, false, false, {{16, 0, 0, 0}, {32, 0, 0, 0}, {1, 0, 0, 0}, {4, 0, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    windows.GUIFormManager_CloseFamilyWnd();
    windows.GUIFormManager_CloseFamilyApplierWnd();
    if (c.window)
      OpenFamilyWindow(c.memberPage);
    // Set even when the window stays closed, so the row with a member page but no window tests the
    // closed window and not a missing page.
    pages.memberPage = c.memberPage;
    if (c.applier)
      windows.GUIFormManager_ShowFamilyApplierWnd();
    // Set afresh for every row, because the flag lives in the store and would carry over. The last
    // row leaves it off.
    store->SetBatchFlag(c.batch);
    Reset();
    store->OnFamilyChanged(c.bits);
    EXPECT_EQ(Commands(), c.sent) << std::hex << c.bits;
    EXPECT_EQ(Called("FamilyApplierWnd::RequestPage"), c.pageAsked) << std::hex << c.bits;
  }
}

TEST_F(FamilyStore, ApplicantsKeepOlderSlotsBeyondTheCount) {
  auto page = std::make_unique<CClientCS::FamilyApplicantListNtf>();
  page->total = 30;
  page->applicantCount = 3;
  for (int i = 0; i < 3; ++i)
    page->applicants[i].playerId = 10 + uint64_t(i);
  store->OnApplicants(*page);
  // The second page counts one applicant but carries 98 in its second slot. That slot must be
  // ignored, so 11 from the first page stays there; readers have to go by the count and not by
  // what a slot holds.
  page->applicantCount = 1;
  page->applicants[0].playerId = 99;
  page->applicants[1].playerId = 98;
  OpenFamilyWindow(true);
  windows.GUIFormManager_ShowFamilyApplierWnd();
  store->OnApplicants(*page);
  const FamilyApplicantPage& kept = store->GetApplicantPage();
  EXPECT_EQ(kept.count, 1);
  EXPECT_EQ(kept.total, 30u);
  EXPECT_EQ(kept.applicants[0].playerId, 99u);
  EXPECT_EQ(kept.applicants[1].playerId, 11u);
  EXPECT_EQ(Called("FamilyApplierWnd::Refresh"), 1u);
  page->applicantCount = 60000;
  store->OnApplicants(*page);
  EXPECT_EQ(store->GetApplicantPage().count, 60000);
}

// The recorded command shows the id, start, count and title id but not the name, so the name is
// read from the raw frame: the title id at byte 24 and the text from byte 26.
TEST_F(FamilyStore, RequestsCarryTheirArgumentBlock) {
  store->RequestFamilyInfo();
  CFamilyDataMgr::FamilyCmdArgs args;
  args.start = 24;
  args.count = 24;
  args.titleId = 3;
  args.name = "Ann";
  store->SendFamilyCmd(8, args);
  EXPECT_EQ(Commands(), (std::vector<SentFamilyCmd>{{183, 0, 0, 0}, {8, 24, 24, 3}}));
  ASSERT_EQ(net.frames.size(), 2u);
  const std::vector<uint8_t>& f = net.frames[1];
  // Stops the test before the reads below could run past a short frame: the three letters end at
  // 26 + 3 = 29.
  ASSERT_GE(f.size(), 29u);
  EXPECT_EQ(U16(f, 24), 3u);
  EXPECT_EQ(std::string(f.begin() + 26, f.begin() + 29), "Ann");
}
