/*
 * Runs one web box: a window with a skinned frame and title buttons around a browser page.
 * CreateWebBox bounds the wished place and makes the window with its handlers; CreateWebBrowser
 * then reads the option words and ties the page to the box through the hosts of CWebEventSink and
 * CWebExternal. A new place goes through PlaceHost, which records it in param_, to PlaceOnScreen,
 * which moves the window, and on to OnSize, which lays out the page and has SaveBk rebuild the
 * frame pictures that painting copies. News for the outside leaves through listener_.
 */
#include "Game/Web/GWebBox.h"

#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Web/CImageResMgr.h"
#include "Game/Web/CWebContainer.h"
#include "Game/Web/WebBoxAddress.h"
#include "Platform/Browser/KeySymbol.h"
#include "Platform/Browser/ScrollBarSize.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/VirtualKey.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Shared by all boxes. The query is asked only when SetUIType runs, so a box made before it is set
// counts as having no skin until its type is set again.
std::atomic<GWebBox::SkinLoadedQuery> g_skinLoaded{nullptr};
std::atomic<CImageResMgr*> g_skinStore{nullptr};

struct OptionWord {
  std::string_view word;
  uint32_t browserFlag;
  uint32_t boxFlag;
};
// A word is matched whole, in any letter case. Each row sets a bit in one of the two flag sets and
// leaves the other alone with 0; ParseParam refuses a page the box flags.
constexpr OptionWord kOptionWords[] = {
    {"AutoResize", GWebBox::kAutoResize, 0},     {"NoBorder", GWebBox::kNoBorder, 0},
    {"NoScrollBar", GWebBox::kNoScrollBar, 0},   {"NoCtxMenu", GWebBox::kNoCtxMenu, 0},
    {"NoErrBox", GWebBox::kNoErrBox, 0},         {"NoAlert", GWebBox::kNoAlert, 0},
    {"NoNewWnd", GWebBox::kNoNewWnd, 0},         {"NoFind", GWebBox::kNoFind, 0},
    {"NoPgSetup", GWebBox::kNoPgSetup, 0},       {"NoPrint", GWebBox::kNoPrint, 0},
    {"NoDownFile", GWebBox::kNoDownFile, 0},     {"NewWndGWeb", GWebBox::kNewWndGWeb, 0},
    {"ResizeOnce", GWebBox::kResizeOnce, 0},     {"WebBoxNoMove", 0, GWebBox::kWebBoxNoMove},
    {"WebBoxNoMini", 0, GWebBox::kWebBoxNoMini}, {"WebBoxNoClose", 0, GWebBox::kWebBoxNoClose},
};
constexpr std::string_view kUITypeWord = "UIType=";

constexpr GWebBox::Metrics kUIType0{25, 8, 8, 44, 8, 11, 8, true};
constexpr GWebBox::Metrics kUIType1{30, 14, 14, 49, 14, 20, 17, false};

// The host without a skin: a plain frame colour around the page.
constexpr uint32_t kBareFrame = 0xFF303030;
// The title: 12 points (16 pixels) in this colour, inset by a window edge.
constexpr uint32_t kTitleColour = 0xFF5B8C39;
constexpr int kTitlePixels = 16;
constexpr int kEdge = 2;

bool SkinLoaded(int uiType) {
  const GWebBox::SkinLoadedQuery query = g_skinLoaded.load();
  return query && query(uiType);
}

} // namespace

void GWebBox::SetSkinLoadedQuery(SkinLoadedQuery query) { g_skinLoaded.store(query); }

void GWebBox::SetSkinStore(CImageResMgr* store) { g_skinStore.store(store); }

GWebBox::GWebBox(int id, WebBoxParam param, bool own) : id_(id), param_(std::move(param)), own_(own) {
  // The owners must be in place before SetUIType: it may build the frame, and GButton::SaveBtnBk
  // makes no state pictures for a button without act.
  InitButtons();
  SetUIType(0);
}

// Copies settings and measures, but not the window, browser or listener, so the copy needs its own
// CreateWebBox. The buttons are set up anew because their owners capture this; copied ones would
// act on the other box.
GWebBox::GWebBox(const GWebBox& other)
    : id_(other.id_),
      param_(other.param_),
      own_(other.own_),
      browserFlags_(other.browserFlags_),
      boxFlags_(other.boxFlags_),
      callback_(other.callback_),
      uiType_(other.uiType_),
      skinLoaded_(other.skinLoaded_),
      metrics_(other.metrics_),
      cxVScroll_(other.cxVScroll_),
      cyHScroll_(other.cyHScroll_),
      browserRect_(other.browserRect_),
      overflowX_(other.overflowX_),
      overflowY_(other.overflowY_),
      hasMini_(other.hasMini_),
      hasClose_(other.hasClose_),
      loadPercent_(other.loadPercent_),
      active_(other.active_),
      around_(other.around_) {
  InitButtons();
  SetHasMiniBtn(hasMini_);
  SetHasCloseBtn(hasClose_);
  PlaceButtons();
}

GWebBox::~GWebBox() {
  listener_ = Listener(); // nothing reaches the manager from a box going away with it
  // The container was made on *window_, so it goes first.
  container_.reset();
  window_.reset();
}

// Takes the known words out of param_.options and keeps the rest in order:
// "NoPrint|foo|WebBoxNoMove|bar" from the client sets two flags and leaves "foo|bar". Flags are
// only added, so a second call on the shortened text keeps what the first one found.
void GWebBox::ParseParam() {
  // A page is outside input: it may not take the box from the player (no
  // fixed place, no hidden buttons, another frame) nor call the client.
  const bool byPage = param_.source == WebBoxSource::Page;
  std::vector<std::string> words;
  SplitString(param_.options, &words, '|', false);
  std::string rest;
  for (const std::string& word : words) {
    bool taken = false;
    for (const OptionWord& option : kOptionWords)
      if (EqualsNoCase(word, option.word)) {
        browserFlags_ |= option.browserFlag;
        if (!byPage)
          boxFlags_ |= option.boxFlag;
        // Taken even when a page's box flag was refused, so the refused word does not stay in the
        // options.
        taken = true;
        break;
      }
    if (taken)
      continue;
    if (StartsWithNoCase(word, WebBoxCallbacks::kOptionWord)) {
      // Only a token the client registered names a callback: a number is no
      // code address here.
      if (!byPage)
        callback_ = WebBoxCallbacks::Find(std::string_view(word).substr(WebBoxCallbacks::kOptionWord.size()));
    } else if (StartsWithNoCase(word, kUITypeWord)) {
      if (!byPage)
        SetUIType(StrToNum(word.substr(kUITypeWord.size())));
    } else {
      rest += word;
      rest += '|';
    }
  }
  TrimRight(rest, "|");
  param_.options = std::move(rest);
}

// Numbers other than 1 count as 0. When skin 1 is asked for but not loaded, the box falls back to
// uiType_ 0 with kUIType0, and skinLoaded_ then tells whether skin 0 is there.
void GWebBox::SetUIType(int type) {
  cxVScroll_ = cyHScroll_ = Browser::ScrollBarWidth();
  metrics_ = kUIType0;
  if (type != 1)
    type = 0;
  if (SkinLoaded(type)) {
    uiType_ = type;
    skinLoaded_ = true;
    if (type == 1)
      metrics_ = kUIType1;
  } else {
    uiType_ = 0;
    skinLoaded_ = SkinLoaded(0);
  }
  // Another skin: the frame is made anew.
  FreeBackgrounds();
  // Must follow FreeBackgrounds, since SaveBk keeps a picture of the right size whatever skin it
  // came from.
  PlaceButtons();
  OnSize(param_.width, param_.height);
}

// Event 0 is the browser made, 1 the browser closed and 2 a navigation, with result 1 on success
// and 0 otherwise. Nothing is sent unless the options named a registered callback.
void GWebBox::Report(int event, int result, const std::string& address) {
  if (callback_ && listener_.event)
    listener_.event(callback_, event, result, param_.name, address);
}

bool GWebBox::CreateWebBox(const Surroundings& around, Listener listener) {
  if (window_)
    return false;
  around_ = around;
  listener_ = std::move(listener);
  // Size before place: KeptX and KeptY need the bounded size to work out how far the box may go.
  param_.width = KeptWidth(param_.width);
  param_.height = KeptHeight(param_.height);
  param_.x = KeptX(param_.x, param_.width);
  param_.y = KeptY(param_.y, param_.height);
  auto window = std::make_unique<Dialog::SkinWindow>();
  Dialog::SkinWindow::Handlers handlers;
  // The frame pictures hold the buttons as they looked when built, so the current states are drawn
  // over them. With a skin loaded but no picture ready, nothing is painted here.
  handlers.paint = [this](Dialog::SkinSurface& screen) {
    if (DrawBk(screen, false)) {
      mini_.DrawBtnBk(&screen);
      close_.DrawBtnBk(&screen);
    } else if (!skinLoaded_) {
      screen.Fill({0, 0, screen.Width(), screen.Height()}, kBareFrame);
    }
  };
  handlers.mouse = [this](Dialog::MouseAction action, int x, int y) {
    switch (action) {
    case Dialog::MouseAction::Move: OnMouseMove(x, y); break;
    case Dialog::MouseAction::LeftDown:
      // The frame and title bar act as caption: they drag the box.
      if (!OnLButtonDown(x, y) && !HitTestClient(x, y) && window_)
        window_->BeginDrag();
      break;
    case Dialog::MouseAction::LeftUp: OnLButtonUp(x, y); break;
    }
  };
  handlers.mouseLeave = [this] { OnMouseLeave(); };
  handlers.anyPress = [this] {
    pressed_ = true;
    lastPress_ = Os::GetTickCount();
    if (listener_.clicked)
      listener_.clicked(*this);
  };
  if (param_.source == WebBoxSource::Page) {
    // Before the page: a page may keep every key it sees.
    handlers.keyFirst = [this](uint32_t symbol) {
      if (Browser::VirtualKeyOfSymbol(symbol) != Wnd::kVkEscape || !listener_.escape)
        return false;
      listener_.escape(*this);
      return true;
    };
  }
  handlers.anyKey = [this](bool down, uint32_t symbol) {
    const uint32_t vk = Browser::VirtualKeyOfSymbol(symbol);
    if (vk != 0 && listener_.key)
      listener_.key(down, vk);
  };
  handlers.closeRequest = [this] { Close(); };
  handlers.destroyed = [this] {
    // Comes first, so the callback hears event 1 before the listener hears closed.
    CloseWebBrowser();
    if (listener_.closed)
      listener_.closed(*this);
  };
  Dialog::SkinWindowStyle style;
  style.taskbar = false;
  if (!window->Create(param_.name, ScreenPlace(), nullptr, style, std::move(handlers))) {
    // Whoever waits for the box hears that it came and went.
    ParseParam();
    // Both reports need callback_, which the ParseParam above finds; CreateWebBrowser, which
    // parses the options otherwise, is not reached on this path.
    Report(0, 0, "");
    Report(1, 0, "");
    listener_ = Listener();
    return false;
  }
  window_ = std::move(window);
  window_->KeepOverForeign(around_.keepOver);
  window_->SetCursorPicture(around_.cursor, around_.cursorWidth, around_.cursorHeight, around_.cursorHotX,
                            around_.cursorHotY);
  window_->SetRequestObserver([this](Dialog::WindowRequest request) {
    if (listener_.request)
      listener_.request(*this, request);
  });
  CreateWebBrowser();
  if (!container_) {
    CloseWebBrowser();
    listener_ = Listener(); // a box that never was is not reported closed again
    window_.reset();
    return false;
  }
  // Without a view the box stays: its frame can still be seen and closed,
  // and its navigations report 0.
  Navigate(param_.url);
  return true;
}

// The options are parsed first because the container takes the flags and Report needs the
// callback. The result is 1 only when this call made a view, so a repeated call reports 0.
int GWebBox::CreateWebBrowser() {
  ParseParam();
  int result = 0;
  if (!container_ && window_) {
    // Works out browserRect_ with the metrics the options may just have changed; CreateBrowser
    // takes it below.
    OnSize(param_.width, param_.height);
    CWebEventSink::Host sink;
    sink.hasBrowser = [this] { return container_ && container_->HasBrowser(); };
    sink.setVisible = [this](bool show) {
      if (show)
        Show();
      else
        Hide();
      if (show) {
        const bool first = !loadedOnce_;
        loadedOnce_ = true;
        if (listener_.loaded)
          listener_.loaded(*this, first);
      }
      if (listener_.changed)
        listener_.changed(*this);
    };
    sink.askContentSize = [this](std::function<void(bool, int32_t, int32_t)> answer) {
      const bool asked =
          container_ && container_->GetContentSize([this, answer](const CWebContainer::ContentSize& size) {
            bool x = true, y = true;
            if (container_)
              container_->GetScrollBars(size, x, y);
            // Recorded before the answer goes out, because the answer may resize the box and
            // AutoSizeWindow adds the scroll bars by these two.
            SetPageOverflow(x, y);
            answer(size.sized, size.width, size.height);
          });
      // Answered at once when the page cannot be asked: CWebEventSink waits for an answer before
      // it shows the box, which then keeps its size.
      if (!asked)
        answer(false, 0, 0);
    };
    sink.resize = [this](int32_t width, int32_t height) {
      AutoSizeWindow(width, height);
      if (listener_.changed)
        listener_.changed(*this);
    };
    sink.setPercent = [this](int percent) { SetLoadPercent(percent); };
    sink.newWindow = [this](const std::string& url) {
      WebBoxParam param;
      param.name = param.url = url;
      param.width = param.height = 300;
      param.owner = this;
      if (listener_.newBox)
        listener_.newBox(*this, std::move(param));
    };
    sink.close = [this] {
      if (listener_.closeBox)
        listener_.closeBox(*this);
    };
    CWebExternal::Host external;
    // Copied while sink still has it; sink is moved into the container below.
    external.close = sink.close;
    external.move = [this](int32_t x, int32_t y, int32_t width, int32_t height) {
      if (listener_.moveBox)
        listener_.moveBox(*this, x, y, width, height);
    };
    external.newBox = [this](WebBoxParam param) {
      if (listener_.newBox)
        listener_.newBox(*this, std::move(param));
    };
    external.openUrl = [this](const std::string& url) {
      if (listener_.openAddress)
        listener_.openAddress(*this, url);
    };
    auto container = std::make_unique<CWebContainer>(*window_, std::move(sink), std::move(external), this);
    container->SetFlags(browserFlags_);
    container->SetLoadEndObserver([this] {
      if (listener_.changed)
        listener_.changed(*this);
    });
    if (container->CreateBrowser(browserRect_, around_.storageFolder, own_))
      result = 1;
    else
      RDLogCL::Instance()->LogF("WebBox: no browser view could be made for %s", param_.name.c_str());
    // Stored even when no view was made, so the box can still be moved and closed. Until this line
    // the sink's hasBrowser answers false.
    container_ = std::move(container);
  }
  Report(0, result, "");
  return result;
}

// The result is read before the reset: 1 if a view had been made. Event 1 goes out even when there
// was no container.
int GWebBox::CloseWebBrowser() {
  const int result = container_ && container_->BrowserMade() ? 1 : 0;
  container_.reset();
  Report(1, result, "");
  return result;
}

// An empty answer from ToLoad means no navigation, result 0 and param_.url as before. Otherwise
// param_.url keeps the address as asked, not the form handed to the container.
int GWebBox::Navigate(const std::string& address) {
  int result = 0;
  std::string url = address;
  if (container_) {
    if (url.empty())
      url = "about:blank";
    const std::string load = WebBoxAddress::ToLoad(url, own_);
    if (!load.empty()) {
      param_.url = url;
      result = container_->Navigate(load);
    }
  }
  Report(2, result, url);
  return result;
}

void GWebBox::ScreenRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  const Dialog::SkinRect rect = Exists() ? window_->ScreenRect() : Dialog::SkinRect{};
  left = rect.left;
  top = rect.top;
  right = rect.right;
  bottom = rect.bottom;
}

// Close destroys the window without resetting window_, so both are asked.
bool GWebBox::Exists() const noexcept { return window_ && window_->Exists(); }

bool GWebBox::HasBrowser() const noexcept { return container_ && container_->HasBrowser(); }

std::string GWebBox::Address() const { return container_ ? container_->Address() : std::string(); }

// Bounds a width by the canvas, else by the client; with neither, only the minimum holds. With a
// minimum of 200 and a canvas of 800, 1000 becomes 800 and 50 becomes 200. The minimum wins over
// the bound: a minimum of 900 on that canvas gives 900.
int32_t GWebBox::KeptWidth(int64_t width) const noexcept {
  const int64_t least = std::max<int64_t>(around_.minWidth, 1);
  const int64_t most = around_.canvasWidth > 0 ? around_.canvasWidth : around_.clientWidth;
  if (most > 0)
    width = std::min(width, std::max(most, least));
  return static_cast<int32_t>(std::max(width, least));
}

int32_t GWebBox::KeptHeight(int64_t height) const noexcept {
  const int64_t least = std::max<int64_t>(around_.minHeight, 1);
  const int64_t most = around_.canvasHeight > 0 ? around_.canvasHeight : around_.clientHeight;
  if (most > 0)
    height = std::min(height, std::max(most, least));
  return static_cast<int32_t>(std::max(height, least));
}

// Prefers the client, where KeptWidth prefers the canvas. In a client 1024 wide a box of 300 may
// start from 0 to 724, so 900 becomes 724 and -5 becomes 0; a box wider than the client starts at
// 0.
int32_t GWebBox::KeptX(int64_t x, int32_t width) const noexcept {
  const int64_t room = around_.clientWidth > 0 ? around_.clientWidth : around_.canvasWidth;
  if (room > 0)
    x = std::clamp<int64_t>(x, 0, std::max<int64_t>(0, room - width));
  return static_cast<int32_t>(
      std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t GWebBox::KeptY(int64_t y, int32_t height) const noexcept {
  const int64_t room = around_.clientHeight > 0 ? around_.clientHeight : around_.canvasHeight;
  if (room > 0)
    y = std::clamp<int64_t>(y, 0, std::max<int64_t>(0, room - height));
  return static_cast<int32_t>(
      std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Turns the place in the game into one on the screen: origin 100, x 20 and width 300 give 120 to
// 420. The sums are made in 64 bits and then clamped, so a box near the end of the range does not
// wrap round.
Dialog::SkinRect GWebBox::ScreenPlace() const noexcept {
  const auto kept = [](int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  const int64_t left = int64_t(around_.originX) + param_.x, top = int64_t(around_.originY) + param_.y;
  return {kept(left), kept(top), kept(left + param_.width), kept(top + param_.height)};
}

// Before the first press lastPress_ holds no press, so pressed_ is asked first.
bool GWebBox::PressedWithin(uint32_t ms) const noexcept {
  // The tick wraps: the difference is taken in its own arithmetic.
  return pressed_ && Os::GetTickCount() - lastPress_ <= ms;
}

// Gives 1 whether or not there was a window to move. The size is bounded here, as PlaceHost takes
// it unchecked and bounds only the place.
int GWebBox::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Exists())
    return 1;
  PlaceHost(x, y, KeptWidth(width), KeptHeight(height));
  return 1;
}

// Half the client less half the box: 512 - 150 = 362 for a box of 300 in 1024. Without a window
// the place is still recorded in param_.
int GWebBox::CenterWindow() {
  PlaceHost(around_.clientWidth / 2 - param_.width / 2, around_.clientHeight / 2 - param_.height / 2, param_.width,
            param_.height);
  return 1;
}

// Page size plus bars plus frame, then centred: a page 400 wide with frame sides of 8 and no bars
// gives 416, and x = 500 - 208 = 292 in a client 1000 wide. The sums are made in 64 bits so that
// they reach KeptWidth and KeptHeight without overflow.
int GWebBox::AutoSizeWindow(int32_t width, int32_t height) {
  if (!Exists() || !container_)
    return 0;
  int64_t w = width, h = height;
  if (!(browserFlags_ & kNoScrollBar)) {
    if (overflowX_)
      w += cxVScroll_;
    if (overflowY_)
      h += cyHScroll_;
  }
  w += int64_t(metrics_.left) + metrics_.right;
  h += int64_t(metrics_.top) + metrics_.bottom;
  const int32_t keptW = KeptWidth(w), keptH = KeptHeight(h);
  PlaceHost(around_.clientWidth / 2 - keptW / 2, around_.clientHeight / 2 - keptH / 2, keptW, keptH);
  return 1;
}

int GWebBox::ResizeWebBrowser(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!container_)
    return 0;
  container_->SetLocation(x, y, width, height);
  return 1;
}

// An empty size is ignored and the last one stays. For a host 10 wide with frame sides of 8, right
// is max(8, 2) = 8, so the page gets width 0.
void GWebBox::OnSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0)
    return;
  param_.width = width;
  param_.height = height;
  // A host smaller than its frame leaves the page no room (never a negative one).
  const int32_t right = std::max(metrics_.left, width - metrics_.right);
  const int32_t bottom = std::max(metrics_.top, height - metrics_.bottom);
  browserRect_ = {metrics_.left, metrics_.top, right, bottom};
  PlaceButtons();
  ResizeWebBrowser(browserRect_.left, browserRect_.top, browserRect_.Width(), browserRect_.Height());
  if (window_)
    window_->Invalidate();
}

// Builds both looks, as DrawBk needs both even to show one. The active one comes first: when both
// are rebuilt for a moved button, its state pictures are made over the active frame and the second
// Lay finds the place unchanged.
void GWebBox::PlaceButtons() {
  SaveBk(true);
  SaveBk(false);
}

// True where a press must not drag the box: on a button switched off by its flag or, with
// kWebBoxNoMove, anywhere off the buttons. A live button has already taken the press in
// OnLButtonDown.
bool GWebBox::HitTestClient(int32_t x, int32_t y) const {
  const bool onMini = mini_.HitTest(x, y), onClose = close_.HitTest(x, y);
  return ((boxFlags_ & kWebBoxNoMini) && onMini) || ((boxFlags_ & kWebBoxNoClose) && onClose) ||
         ((boxFlags_ & kWebBoxNoMove) && !onMini && !onClose);
}

int GWebBox::OnMouseMove(int32_t x, int32_t y) {
  tracking_ = true;
  // Both buttons hear a move unless switched off, since going from one to the other must also
  // clear the first one's hover.
  if (!(boxFlags_ & kWebBoxNoMini))
    mini_.OnMouseMove(x, y);
  if (!(boxFlags_ & kWebBoxNoClose))
    close_.OnMouseMove(x, y);
  return 1;
}

bool GWebBox::OnLButtonDown(int32_t x, int32_t y) {
  bool took = false;
  if (!(boxFlags_ & kWebBoxNoMini))
    took = mini_.OnLButtonDown(x, y);
  // The call stands left of ||, so the close button hears the press even when the other one took
  // it.
  if (!(boxFlags_ & kWebBoxNoClose))
    took = close_.OnLButtonDown(x, y) || took;
  return took;
}

bool GWebBox::OnLButtonUp(int32_t x, int32_t y) {
  // The close button last: its click may end the box.
  bool took = false;
  if (!(boxFlags_ & kWebBoxNoMini))
    took = mini_.OnLButtonUp(x, y);
  if (!(boxFlags_ & kWebBoxNoClose))
    took = close_.OnLButtonUp(x, y) || took;
  return took;
}

int GWebBox::OnMouseLeave() {
  tracking_ = false;
  mini_.OnMouseLeave();
  close_.OnMouseLeave();
  return 1;
}

void GWebBox::Show() {
  if (!Exists())
    return;
  // A deliberate show ends the hiding with the game; otherwise FollowGameWindow could later undo a
  // Hide that came after it.
  hiddenWithGame_ = false;
  window_->Show();
  window_->KeepOverForeign(around_.keepOver); // the window exists on the display now
}

void GWebBox::Hide() {
  if (Exists())
    window_->Hide();
}

bool GWebBox::IsShown() const { return Exists() && window_->IsShown(); }

void GWebBox::Raise() {
  if (Exists())
    window_->Raise();
}

// The box's place is kept relative to the game: when the origin goes from 100 to 130, a box at x
// 20 moves from 120 to 150. On minimising, only a box that is showing is marked, so one already
// hidden does not appear when the game comes back.
void GWebBox::FollowGameWindow(int32_t originX, int32_t originY, bool minimized) {
  if (!Exists())
    return;
  if (originX != around_.originX || originY != around_.originY) {
    around_.originX = originX;
    around_.originY = originY;
    PlaceOnScreen();
  }
  if (minimized && window_->IsShown()) {
    hiddenWithGame_ = true;
    window_->Hide();
  } else if (!minimized && hiddenWithGame_) {
    hiddenWithGame_ = false;
    window_->Show();
  }
}

// Only stores the sizes; the box is held to them at its next placing.
void GWebBox::SetGameSize(int32_t clientWidth, int32_t clientHeight, int32_t canvasWidth,
                          int32_t canvasHeight) noexcept {
  around_.clientWidth = clientWidth;
  around_.clientHeight = clientHeight;
  around_.canvasWidth = canvasWidth;
  around_.canvasHeight = canvasHeight;
}

void GWebBox::Close() {
  if (window_)
    window_->Destroy();
}

// Expects a size already bounded, and updates param_ even when there is no window to move.
void GWebBox::PlaceHost(int32_t x, int32_t y, int32_t width, int32_t height) {
  param_.width = width;
  param_.height = height;
  param_.x = KeptX(x, width);
  param_.y = KeptY(y, height);
  PlaceOnScreen();
}

void GWebBox::PlaceOnScreen() {
  if (!Exists())
    return;
  window_->Place(ScreenPlace());
  OnSize(param_.width, param_.height);
}

void GWebBox::InitButtons() {
  GButton::Owner owner;
  owner.redraw = [this] {
    if (window_)
      window_->Invalidate();
  };
  owner.act = [this](const std::string& name) { ButtonClicked(name); };
  mini_.SetOwner(owner);
  close_.SetOwner(std::move(owner));
  SetHasMiniBtn(true);
  SetHasCloseBtn(true);
}

void GWebBox::ButtonClicked(const std::string& name) {
  if (name == "BtnMin") {
    Hide();
  } else if (name == "BtnClose" && window_) {
    // Hidden now, so the box is out of view before the posted Close runs.
    Hide();
    // Not inside the window's own mouse handling: the box closes from the loop.
    window_->Post([this] { Close(); });
  }
}

// A button switched off ignores the mouse, since GButton's handlers turn back on kDisabled.
// Switching it on also drops any hover. Nothing is repainted here.
void GWebBox::SetHasMiniBtn(bool has) {
  RD_TRY
  hasMini_ = has;
  mini_.SetState(has ? GButton::kNormal : GButton::kDisabled);
  RD_CATCH("GWebBox::SetHasMiniBtn")
}

void GWebBox::SetHasCloseBtn(bool has) {
  RD_TRY
  hasClose_ = has;
  close_.SetState(has ? GButton::kNormal : GButton::kDisabled);
  RD_CATCH("GWebBox::SetHasCloseBtn")
}

// Both looks are kept ready, so a change needs only a repaint, in which DrawBk picks the other
// picture.
void GWebBox::SetActive(bool active) {
  if (active == active_)
    return;
  active_ = active;
  if (window_)
    window_->Invalidate();
}

void GWebBox::SetLoadPercent(int percent) {
  // -1 stands for no percent in the title: -5 becomes -1 and 130 becomes 100.
  const int kept = percent < 0 ? -1 : std::min(percent, 100);
  // Progress comes often: the title is redrawn only when it changes.
  if (kept == loadPercent_)
    return;
  loadPercent_ = kept;
  if (window_)
    window_->Invalidate();
}

void GWebBox::FreeBackgrounds() {
  for (int i = 0; i < 2; ++i) {
    backgrounds_[i].reset();
    bkWidth_[i] = bkHeight_[i] = 0;
  }
}

// KeptWidth can exceed the canvas when the minimum does, so the picture is cut to the canvas: a
// box of 900 on 800 gets a frame of 800.
int32_t GWebBox::FrameWidth() const noexcept {
  const int32_t bound = around_.canvasWidth > 0 ? around_.canvasWidth : around_.clientWidth;
  return bound > 0 ? std::min(param_.width, bound) : param_.width;
}

int32_t GWebBox::FrameHeight() const noexcept {
  const int32_t bound = around_.canvasHeight > 0 ? around_.canvasHeight : around_.clientHeight;
  return bound > 0 ? std::min(param_.height, bound) : param_.height;
}

// Builds one look of the frame: tiles, title picture, then buttons. The picture is stored only at
// the end, so if the build stops after the old one was moved out, DrawBk finds none and gives 0.
void GWebBox::SaveBk(bool active) {
  RD_TRY
  CImageResMgr* store = g_skinStore.load();
  if (!store || !store->IsLoaded(uiType_))
    return;
  const int skin = uiType_;
  const int look = active ? 0 : 1;
  const int32_t cw = FrameWidth(), ch = FrameHeight();
  if (backgrounds_[look] && cw == bkWidth_[look] && ch == bkHeight_[look])
    return;
  // The old picture's memory serves the new one while it fits (a drag
  // resizes at every step).
  std::unique_ptr<Dialog::SkinSurface> target = std::move(backgrounds_[look]);
  bkWidth_[look] = bkHeight_[look] = 0;
  if (cw < store->GetMinWidth() || ch < store->GetMinHeight() || cw <= 0 || ch <= 0)
    return;
  const CGdiPlusBmp* fill = store->Image(skin, CImageResMgr::kC);
  // The fill tile's width is the edge e of the square grid on which the frame is laid.
  const int e = fill ? fill->GetWidth() : 0;
  if (e <= 0)
    return;
  if (target) {
    if (!target->Reshape(cw, ch))
      return;
    // Tiles smaller than the tile size leave gaps: those show black, not
    // the old picture.
    for (int part :
         {CImageResMgr::kLT, CImageResMgr::kT, CImageResMgr::kRT, CImageResMgr::kL, CImageResMgr::kR, CImageResMgr::kLB,
          CImageResMgr::kB, CImageResMgr::kRB, CImageResMgr::kLTH, CImageResMgr::kTH, CImageResMgr::kRTH})
      if (const CGdiPlusBmp* tile = store->Image(skin, part); tile && (tile->GetWidth() < e || tile->GetHeight() < e)) {
        target->Fill({0, 0, cw, ch}, 0xFF000000u);
        break;
      }
  } else {
    target = std::make_unique<Dialog::SkinSurface>(cw, ch);
    if (!target->IsValid())
      return;
  }
  // Columns are rounded up and the last one is pushed back to end at the edge. With cw 100 and e
  // 32, ncols = 131 / 32 = 4 and xshift = 32 - 4 = 28, so the last column starts at 96 - 28 = 68
  // and ends at 100.
  const int ncols = (cw + e - 1) / e, nrows = (ch + e - 1) / e;
  const int xshift = cw % e ? e - cw % e : 0, yshift = ch % e ? e - ch % e : 0;
  target->FillTiled(*fill->Image(), {e, e, e + e * (ncols - 1), e + e * (nrows - 1)});
  // The active look's own top tiles when the skin has them.
  auto top = [&](int activePart, int part) {
    const CGdiPlusBmp* own = active ? store->Image(skin, activePart) : nullptr;
    return own ? own : store->Image(skin, part);
  };
  const CGdiPlusBmp* lt = top(CImageResMgr::kLTH, CImageResMgr::kLT);
  const CGdiPlusBmp* t = top(CImageResMgr::kTH, CImageResMgr::kT);
  const CGdiPlusBmp* rt = top(CImageResMgr::kRTH, CImageResMgr::kRT);
  // Which tile goes where (the first rule that fits), each tile's (0, 0,
  // e, e) at (c × e − dx, r × e − dy); later tiles cover earlier ones.
  auto tileAt = [&](int c, int r, int& dx, int& dy) -> const CGdiPlusBmp* {
    // The order of the rules matters in narrow frames: with one column and three rows, the cells
    // get left-top, left and right-bottom in turn.
    const bool lastCol = c == ncols - 1, lastRow = r == nrows - 1;
    dx = dy = 0;
    if (c == 0 && r == 0)
      return lt;
    if (lastCol && lastRow) {
      dx = xshift;
      dy = yshift;
      return store->Image(skin, CImageResMgr::kRB);
    }
    if (r == 0 && lastCol) {
      dx = xshift;
      return rt;
    }
    if (r == 0)
      return t;
    if (c == 0 && lastRow) {
      dy = yshift;
      return store->Image(skin, CImageResMgr::kLB);
    }
    if (c == 0)
      return store->Image(skin, CImageResMgr::kL);
    if (lastRow) {
      dy = yshift;
      return store->Image(skin, CImageResMgr::kB);
    }
    if (lastCol) {
      dx = xshift;
      return store->Image(skin, CImageResMgr::kR);
    }
    return nullptr;
  };
  auto drawTile = [&](int c, int r) {
    int dx = 0, dy = 0;
    if (const CGdiPlusBmp* tile = tileAt(c, r, dx, dy); tile && tile->Image())
      target->DrawImagePart(*tile->Image(), {0, 0, e, e}, c * e - dx, r * e - dy);
  };
  // A run of one tile along an edge: one repeated fill, the same pixels as
  // tile by tile.
  auto drawRun = [&](const CGdiPlusBmp* tile, int x, int y, int w, int h) {
    if (tile && tile->Image() && w > 0 && h > 0)
      target->FillTiledPart(*tile->Image(), {0, 0, e, e}, {x, y, x + w, y + h});
  };
  // Below three columns or rows there is no middle run, so the cells are drawn one by one by
  // tileAt's rules.
  if (ncols < 3 || nrows < 3) {
    for (int c = 0; c < ncols; ++c)
      for (int r = 0; r < nrows; ++r)
        drawTile(c, r);
  } else {
    // In the order tile by tile would cover: the first column, the middle
    // columns (their top and bottom tiles never meet another column's), the
    // last column.
    const int bottom = (nrows - 1) * e - yshift, right = (ncols - 1) * e - xshift;
    // The shifted tiles come after the runs they overlap: with xshift 28 the last column covers
    // the final 28 pixels of the top run. bottom and right equal ch - e and cw - e.
    drawTile(0, 0);
    drawRun(store->Image(skin, CImageResMgr::kL), 0, e, e, (nrows - 2) * e);
    drawTile(0, nrows - 1);
    drawRun(t, e, 0, (ncols - 2) * e, e);
    drawRun(store->Image(skin, CImageResMgr::kB), e, bottom, (ncols - 2) * e, e);
    drawTile(ncols - 1, 0);
    drawRun(store->Image(skin, CImageResMgr::kR), right, e, e, (nrows - 2) * e);
    drawTile(ncols - 1, nrows - 1);
  }
  // A title picture becomes part of the frame; DrawBk then draws no text.
  if (const CGdiPlusBmp* titleImage = store->Image(skin, CImageResMgr::kImgTitle); titleImage && titleImage->Image()) {
    const int tw = titleImage->GetWidth();
    target->DrawImagePart(*titleImage->Image(), {0, 0, tw, titleImage->GetHeight()}, (cw - tw) / 2,
                          metrics_.buttonTop - 2);
  }
  // The title buttons, laid out with the frame; their state pictures are
  // made over it only when their place changed.
  const auto* closeImages = store->Images(skin, CImageResMgr::kBtnClose);
  const CGdiPlusBmp* closeFirst = store->Image(skin, CImageResMgr::kBtnClose);
  const int wc = closeFirst ? closeFirst->GetWidth() : 0, hc = closeFirst ? closeFirst->GetHeight() : 0;
  const Dialog::SkinRect closeRect{cw - metrics_.buttonMargin - wc, metrics_.buttonTop, cw - metrics_.buttonMargin,
                                   metrics_.buttonTop + hc};
  // Must come after the tiles and before DrawBtnBk: the state pictures take in the frame's pixels,
  // which must not yet hold a button.
  if (close_.Lay(closeImages, "BtnClose", closeRect))
    close_.SaveBtnBk(*target);
  const CGdiPlusBmp* miniFirst = store->Image(skin, CImageResMgr::kBtnMin);
  if (metrics_.miniShown && miniFirst) {
    const int wm = miniFirst->GetWidth(), hm = miniFirst->GetHeight();
    // One pixel is left between the buttons: with cw 300, a margin of 10 and both 20 wide,
    // minimise spans 249 to 269 and close 270 to 290.
    const int left = cw - metrics_.buttonMargin - wm - wc - 1;
    if (mini_.Lay(store->Images(skin, CImageResMgr::kBtnMin), "BtnMin",
                  {left, metrics_.buttonTop, left + wm, metrics_.buttonTop + hm}))
      mini_.SaveBtnBk(*target);
    mini_.DrawBtnBk(target.get());
  } else {
    mini_.Lay(nullptr, "BtnMin", {});
    mini_.DelBk();
  }
  close_.DrawBtnBk(target.get());
  title_ = param_.name;
  titleHeight_ = metrics_.titleHeight;
  const CGdiPlusBmp* ltImage = store->Image(skin, CImageResMgr::kLT);
  const CGdiPlusBmp* rtImage = store->Image(skin, CImageResMgr::kRT);
  // The room between the corner tiles less kEdge at both ends: 300 wide with corners of 32 gives
  // 232, from 34 to 266.
  titleWidth_ = cw - 2 * kEdge - (ltImage ? ltImage->GetWidth() : 0) - (rtImage ? rtImage->GetWidth() : 0);
  backgrounds_[look] = std::move(target);
  bkWidth_[look] = cw;
  bkHeight_[look] = ch;
  RD_CATCH("GWebBox::SaveBk")
}

// 0 means nothing was drawn, and the paint handler then leaves the buttons out as well. The title
// text is drawn at each call rather than into the picture, so a new percent needs no rebuilding.
int GWebBox::DrawBk(Dialog::SkinSurface& target, bool titleOnly) {
  RD_TRY
  CImageResMgr* store = g_skinStore.load();
  if (!store || !store->IsLoaded(uiType_) || !backgrounds_[0] || !backgrounds_[1])
    return 0;
  const int32_t cw = FrameWidth(), ch = FrameHeight();
  if (cw < store->GetMinWidth() || ch < store->GetMinHeight())
    return 0;
  const CGdiPlusBmp* t = store->Image(uiType_, CImageResMgr::kT);
  const int h = titleOnly ? (t ? t->GetHeight() : 0) : ch;
  target.CopyFrom(*backgrounds_[active_ ? 0 : 1], 0, 0, {0, 0, cw, h});
  if (!store->Image(uiType_, CImageResMgr::kImgTitle))
    DrawTitle(target);
  return 1;
  RD_CATCH("GWebBox::DrawBk")
}

void GWebBox::DrawTitle(Dialog::SkinSurface& target) {
  RD_TRY
  std::string text = title_;
  if (loadPercent_ != -1) {
    loadPercent_ = std::min(loadPercent_, 100);
    text += " (" + std::to_string(loadPercent_) + "%)";
  }
  // Counted in bytes with the percent included: "ab" alone is not drawn, "ab (5%)" is.
  if (text.size() > 3) {
    const CImageResMgr* store = g_skinStore.load();
    const CGdiPlusBmp* lt = store ? store->Image(uiType_, CImageResMgr::kLT) : nullptr;
    if (!titleFont_)
      titleFont_ = std::make_unique<Dialog::SkinFont>("宋体", kTitlePixels, false);
    const int x = (lt ? lt->GetWidth() : 0) + kEdge, y = metrics_.buttonTop + 2;
    target.DrawTextLine(*titleFont_, text, {x, y, x + titleWidth_, y + titleHeight_}, kTitleColour);
  }
  // A finished load shows 100% in a single drawing; the next one has the plain title.
  if (loadPercent_ == 100)
    loadPercent_ = -1;
  RD_CATCH("GWebBox::DrawTitle")
}

bool GWebBox::SavePicture(const std::string& programPath) const {
  return Exists() && window_->SavePicture(programPath);
}
