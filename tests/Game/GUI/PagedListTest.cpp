// The paging of server lists: the page a request names and its first entry,
// the pages an answer makes, the paging buttons' pages, the page edit's text
// and the buttons' enabling, hostile totals included.
#include "GameWindowFixture.h"

#include <climits>

#include "Game/GUI/PagedList.h"

namespace {

using namespace gamewnd;

using PagedListShown = GameWindowTest;

struct PagedCase {
  int32_t size;
  int32_t page;  // the page the last request named
  int64_t total; // the answer's total
  const char* text;
  bool prev, next;
  int32_t requestPage;
  uint32_t requestStart;
};

TEST(PagedList, AnAnswerGivesThePagesTheEditAndTheButtons) {
  const PagedCase cases[] = {
      // No answer yet and an empty one: "0/0", both buttons off.
      {24, 0, 0, "0/0", false, false, 0, 0},
      {24, 0, 24, "1/1", false, false, 1, 0},
      {24, 0, 25, "1/2", false, true, 1, 0},
      {24, 2, 25, "2/2", true, false, 2, 24},
      {24, 2, 73, "2/4", true, true, 2, 24},
      {14, 0, 14, "1/1", false, false, 1, 0},
      {14, 0, 15, "1/2", false, true, 1, 0},
      {14, 2, 15, "2/2", true, false, 2, 14},
      // A page beyond what the total now holds asks for the last one.
      {24, 5, 49, "5/3", true, true, 3, 48},
      // Hostile totals: none below zero, no overflow near the limit.
      {24, 0, -5, "0/0", false, false, 0, 0},
      {24, 0, INT_MIN, "0/0", false, false, 0, 0},
      {24, 0, INT_MAX, "1/89478486", false, true, 1, 0},
      {24, 89478486, INT_MAX, "89478486/89478486", true, false, 89478486, 2147483640},
      {14, 0, INT_MAX, "1/153391690", false, true, 1, 0},
      {1, INT_MAX, INT_MAX, "2147483647/2147483647", true, false, INT_MAX, 2147483646},
      // A page named below 1 asks for the first.
      {24, -3, 30, "-3/2", false, true, 1, 0},
  };
  for (const PagedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " page " << c.page << " total " << c.total);
    PagedList list(c.size);
    list.SetPage(c.page);
    list.OnAnswer(c.total);
    EXPECT_EQ(list.GetPageText(), c.text);
    EXPECT_EQ(list.CanGoBack(), c.prev);
    EXPECT_EQ(list.CanGoForward(), c.next);
    EXPECT_EQ(list.GetRequestPage(), c.requestPage);
    EXPECT_EQ(list.GetRequestStart(), c.requestStart);
  }
}

TEST(PagedList, BeforeAnyAnswerARequestAsksForTheStart) {
  PagedList list(24);
  EXPECT_EQ(list.GetPage(), 0);
  EXPECT_EQ(list.GetTotalPages(), 0);
  EXPECT_EQ(list.GetPageText(), "0/0");
  EXPECT_EQ(list.GetRequestPage(), 0);
  EXPECT_EQ(list.GetRequestStart(), 0u);
  // A page named before the answer is asked for as the first.
  list.SetPage(3);
  EXPECT_EQ(list.GetRequestStart(), 0u);
  EXPECT_FALSE(list.CanGoForward());
}

TEST(PagedList, PagingStaysWithinOneAndTheTotalPages) {
  PagedList list(24);
  list.OnAnswer(60); // three pages, the current one becomes 1
  EXPECT_EQ(list.GetPage(), 1);
  EXPECT_EQ(list.GetPreviousPage(), 1);
  EXPECT_EQ(list.GetNextPage(), 2);
  list.SetPage(list.GetNextPage());
  list.SetPage(list.GetNextPage());
  EXPECT_EQ(list.GetPage(), 3);
  EXPECT_EQ(list.GetNextPage(), 3);
  EXPECT_EQ(list.GetRequestStart(), 48u);
  EXPECT_EQ(list.GetPreviousPage(), 2);
  // An answer without pages keeps the page the last request named.
  list.OnAnswer(0);
  EXPECT_EQ(list.GetPageText(), "3/0");
  EXPECT_TRUE(list.CanGoBack());
  EXPECT_FALSE(list.CanGoForward());
  EXPECT_EQ(list.GetRequestStart(), 0u);
  // Near the int's limit neither neighbour wraps.
  list.OnAnswer(INT_MAX);
  list.SetPage(INT_MAX);
  EXPECT_EQ(list.GetNextPage(), 89478486);
  list.SetPage(INT_MIN);
  EXPECT_EQ(list.GetPreviousPage(), 1);
  // A size below 1 counts as 1.
  EXPECT_EQ(PagedList(0).GetPageSize(), 1);
  EXPECT_EQ(PagedList(-24).GetPageSize(), 1);
}

TEST_F(PagedListShown, TheEditAndButtonsShowThePagingAndMissingOnesAreSkipped) {
  auto* edit = new RDWnd2DBaseCL("PageEdit", Desktop(), 0);
  auto* prev = new RDWnd2DBaseCL("PrevBtn", Desktop(), 0);
  auto* next = new RDWnd2DBaseCL("NextBtn", Desktop(), 0);
  PagedList list(24);
  list.OnAnswer(25);
  list.Show(edit, prev, next);
  EXPECT_EQ(edit->GetTextM(), "1/2");
  EXPECT_FALSE(prev->IsEnableM());
  EXPECT_TRUE(next->IsEnableM());
  list.SetPage(list.GetNextPage());
  list.Show(edit, prev, next);
  EXPECT_EQ(edit->GetTextM(), "2/2");
  EXPECT_TRUE(prev->IsEnableM());
  EXPECT_FALSE(next->IsEnableM());
  list.OnAnswer(0);
  list.Show(nullptr, prev, nullptr);
  EXPECT_EQ(edit->GetTextM(), "2/2");
  EXPECT_TRUE(prev->IsEnableM());
}

} // namespace
