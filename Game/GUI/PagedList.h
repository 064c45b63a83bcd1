#pragma once
// The paging of a list the server sends a page at a time (family members,
// applicants, families): the current page, 1-based and 0 before the first
// answer, and the total pages of the last answer. A request names the
// current page kept within 1 and the total pages; an answer that has pages
// turns a current page of 0 into 1. The page edit reads "page/total", the
// previous button is enabled above page 1 and the next button while there
// are pages and the current one is not the last.
//
// Totals come from the server as they were sent: a negative one counts as
// no entries, and every sum is taken in 64 bits, so a total near the int's
// limit gives its true page count. A plain value; game thread only.
#include <cstdint>
#include <string>

class RDWndBaseCL;

class PagedList {
public:
  // A size below 1 counts as 1.
  explicit PagedList(int32_t pageSize);

  int32_t GetPageSize() const { return pageSize_; }
  int32_t GetPage() const { return page_; }
  int32_t GetTotalPages() const { return totalPages_; }
  // Stores the page a request names, as named.
  void SetPage(int32_t page) { page_ = page; }

  // The page a request asks for: the current page, below 1 raised to 1,
  // above the total pages lowered to them (0 while there are none).
  int32_t GetRequestPage() const;
  // The first entry of that page: (page - 1) x size, 0 for page 0.
  uint32_t GetRequestStart() const;

  // An answer with this many entries in all.
  void OnAnswer(int64_t total);

  // The neighbouring pages the paging buttons ask for: one less, at least
  // 1; one more, at most the total pages.
  int32_t GetPreviousPage() const;
  int32_t GetNextPage() const;
  bool CanGoBack() const { return page_ > 1; }
  bool CanGoForward() const { return totalPages_ != 0 && totalPages_ != page_; }

  // "page/total".
  std::string GetPageText() const;
  // The page edit shows the text, the two buttons their enabling; a missing
  // control is skipped.
  void Show(RDWndBaseCL* pageEdit, RDWndBaseCL* prevBtn, RDWndBaseCL* nextBtn) const;

private:
  int32_t pageSize_;
  int32_t page_ = 0;
  int32_t totalPages_ = 0;
};
