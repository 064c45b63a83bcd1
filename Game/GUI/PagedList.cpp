/*
 * Turns a server's entry total into page numbers, request offsets and button states. OnAnswer sets
 * the total pages, and the getters derive the rest from them and the stored page.
 */
#include "Game/GUI/PagedList.h"

#include <algorithm>
#include <cstdio>

#include "GUI/src/RDWndBaseCL.h"

PagedList::PagedList(int32_t pageSize) : pageSize_(std::max(pageSize, 1)) {}

int32_t PagedList::GetRequestPage() const {
  int32_t page = std::max(page_, 1);
  // The cap comes after the raise to 1, so without pages the result is 0, not 1.
  if (page > totalPages_)
    page = totalPages_;
  return page;
}

uint32_t PagedList::GetRequestStart() const {
  const int32_t page = GetRequestPage();
  if (page <= 0)
    return 0;
  // Below the total's own limit, which an int holds.
  return uint32_t((int64_t(page) - 1) * pageSize_);
}

void PagedList::OnAnswer(int64_t total) {
  total = std::clamp<int64_t>(total, 0, INT32_MAX);
  // Rounds up: 21 entries at 10 a page give (21 + 9) / 10 = 3 pages. A total that shrank leaves
  // page_ alone; GetRequestPage caps it.
  totalPages_ = int32_t((total + pageSize_ - 1) / pageSize_);
  if (totalPages_ >= 1 && page_ == 0)
    page_ = 1;
}

int32_t PagedList::GetPreviousPage() const { return int32_t(std::max<int64_t>(int64_t(page_) - 1, 1)); }

int32_t PagedList::GetNextPage() const { return int32_t(std::min<int64_t>(int64_t(page_) + 1, totalPages_)); }

std::string PagedList::GetPageText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", page_, totalPages_);
  return text;
}

void PagedList::Show(RDWndBaseCL* pageEdit, RDWndBaseCL* prevBtn, RDWndBaseCL* nextBtn) const {
  if (pageEdit != nullptr)
    pageEdit->SetTextM(GetPageText());
  if (prevBtn != nullptr)
    prevBtn->SetEnableM(CanGoBack());
  if (nextBtn != nullptr)
    nextBtn->SetEnableM(CanGoForward());
}
