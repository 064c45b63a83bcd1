/*
 * Owns a box's browser view and connects it to the event sink and to the script interface.
 * SetFlags has to come before CreateBrowser, which turns the flags into the view's switches once
 * and then hooks up the callbacks. From there load steps, progress, new windows and close requests
 * flow from the view to the sink, while Navigate, SetLocation and GetContentSize go the other way.
 * Without a view these calls do nothing or report failure.
 */
#include "Game/Web/CWebContainer.h"

#include "Core/Log/RDLogCL.h"
#include "Game/Web/GWebBox.h"
#include "Game/Web/WebBoxAddress.h"
#include "Platform/Browser/WebView.h"

CWebContainer::CWebContainer(Dialog::SkinWindow& window, CWebEventSink::Host sinkHost, CWebExternal::Host externalHost,
                             GWebBox* owner)
    : window_(window), sink_(std::move(sinkHost)), external_(std::move(externalHost), owner) {}

CWebContainer::~CWebContainer() { DestroyBrowser(); }

void CWebContainer::SetFlags(uint32_t flags) {
  flags_ = flags | GWebBox::kAutoResize | GWebBox::kNoBorder | GWebBox::kNoNewWnd | GWebBox::kNewWndGWeb;
  sink_.SetFlags(flags_);
  external_.SetFlags(flags_);
}

bool CWebContainer::CreateBrowser(const Dialog::SkinRect& rect, const std::string& storageFolder, bool own) {
  // A second call keeps the present view and ignores its arguments. This also holds for a view
  // that no longer exists, so DestroyBrowser must come before making another.
  if (browser_)
    return true;
  auto view = std::make_unique<Browser::WebView>();
  Browser::WebView::Switches switches;
  switches.noContextMenu = (flags_ & GWebBox::kNoCtxMenu) != 0;
  switches.noScriptDialogs = (flags_ & GWebBox::kNoAlert) != 0;
  switches.noPrint = (flags_ & GWebBox::kNoPrint) != 0;
  switches.noScrollBars = (flags_ & GWebBox::kNoScrollBar) != 0;
  switches.cancelDownloads = true;
  switches.openWindowsByScript = true;
  view->SetSwitches(switches);
  view->SetWebExternal(
      CWebExternal::Names(),
      [this](const std::string& name, const std::vector<Browser::ScriptValue>& args) { external_.Invoke(name, args); });
  // On failure the local view is dropped and browser_ stays null, which the other methods test
  // for.
  if (!view->Create(window_, rect, storageFolder))
    return false;
  view->SetNavigationPolicy(
      [own](const std::string& address, bool asked) { return WebBoxAddress::MayNavigate(address, asked, own); });
  view->SetLoadStepObserver([this](Browser::WebView::LoadStep step, const std::string&) {
    switch (step) {
    case Browser::WebView::LoadStep::Started: sink_.OnBeforeNavigate(); break;
    case Browser::WebView::LoadStep::Committed: sink_.OnNavigateComplete(); break;
    case Browser::WebView::LoadStep::Finished: sink_.OnDocumentComplete(); break;
    case Browser::WebView::LoadStep::FailedBeforeCommit: sink_.OnNavigateError(); break;
    }
    // Only Finished and FailedBeforeCommit get past this test, and the sink has already handled
    // the step by then.
    if (step != Browser::WebView::LoadStep::Started && step != Browser::WebView::LoadStep::Committed && loadEnd_) {
      // The copy keeps the function alive while it runs, even if it sets another observer through
      // SetLoadEndObserver and so replaces loadEnd_.
      const std::function<void()> observer = loadEnd_;
      observer();
    }
  });
  view->SetProgressObserver([this](int progress, int maximum) { sink_.OnProgressChange(progress, maximum); });
  view->SetNewWindowHandler([this](const std::string& address) { sink_.OnNewWindow(address); });
  view->SetCloseHandler([this] { sink_.OnWindowClosing(); });
  view->SetDownloadObserver(
      [](const std::string& address) { RDLogCL::Instance()->LogF("WebBox: download cancelled: %s", address.c_str()); });
  // Stored last, so browser_ is set only once every handler is in place.
  browser_ = std::move(view);
  return true;
}

void CWebContainer::DestroyBrowser() { browser_.reset(); }

// The pointer can outlast the view itself, hence the second test.
bool CWebContainer::HasBrowser() const noexcept { return browser_ && browser_->Exists(); }

int CWebContainer::Navigate(const std::string& url) {
  if (url.empty() || !HasBrowser())
    return 0;
  browser_->Navigate(url);
  return 1;
}

void CWebContainer::SetLocation(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Place takes edges, not a size: x 10 with width 300 gives a right edge of 310.
  if (browser_)
    browser_->Place({x, y, x + width, y + height});
}

bool CWebContainer::GetContentSize(std::function<void(const ContentSize&)> answer) {
  if (!HasBrowser())
    return false;
  // The callback holds the answer but not this container, so it needs nothing from here when it
  // runs later.
  browser_->AskPageSize([answer = std::move(answer)](const Browser::WebView::PageSize& page) {
    ContentSize size;
    size.sized = page.sized;
    // A negative size becomes 0; the sized mark still tells whether the page could be asked.
    size.width = page.width > 0 ? page.width : 0;
    size.height = page.height > 0 ? page.height : 0;
    size.scrollsKnown = page.scrollsKnown;
    size.scrollX = page.scrollX;
    size.scrollY = page.scrollY;
    answer(size);
  });
  return true;
}

bool CWebContainer::GetScrollBars(const ContentSize& size, bool& xMark, bool& yMark) const {
  // With the flag the result is certain, so it returns true even when the page's own scroll bars
  // are unknown.
  if (flags_ & GWebBox::kNoScrollBar) {
    xMark = yMark = false;
    return true;
  }
  // Both marks are set before the test, so a caller that gets false still has values that reserve
  // room for both bars.
  xMark = yMark = true;
  if (!size.scrollsKnown)
    return false;
  xMark = size.scrollX;
  yMark = size.scrollY;
  return true;
}

std::string CWebContainer::Address() const { return browser_ ? browser_->Address() : std::string(); }
