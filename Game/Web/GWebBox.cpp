#include "Game/Web/GWebBox.h"

#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Web/CWebContainer.h"
#include "Game/Web/WebBoxAddress.h"
#include "Platform/Browser/KeySymbol.h"
#include "Platform/Browser/ScrollBarSize.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

namespace {

std::atomic<GWebBox::SkinLoadedQuery> g_skinLoaded{nullptr};

struct OptionWord {
  std::string_view word;
  uint32_t browserFlag;
  uint32_t boxFlag;
};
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

bool SkinLoaded(int uiType) {
  const GWebBox::SkinLoadedQuery query = g_skinLoaded.load();
  return query && query(uiType);
}

} // namespace

void GWebBox::SetSkinLoadedQuery(SkinLoadedQuery query) { g_skinLoaded.store(query); }

GWebBox::GWebBox(int id, WebBoxParam param, bool own) : id_(id), param_(std::move(param)), own_(own) { SetUIType(0); }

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
      mini_(other.mini_),
      close_(other.close_),
      buttonWidth_(other.buttonWidth_),
      buttonHeight_(other.buttonHeight_),
      active_(other.active_),
      around_(other.around_) {}

GWebBox::~GWebBox() {
  listener_ = Listener(); // nothing reaches the manager from a box going away with it
  container_.reset();
  window_.reset();
}

void GWebBox::ParseParam() {
  std::vector<std::string> words;
  SplitString(param_.options, &words, '|', false);
  std::string rest;
  for (const std::string& word : words) {
    bool taken = false;
    for (const OptionWord& option : kOptionWords)
      if (EqualsNoCase(word, option.word)) {
        browserFlags_ |= option.browserFlag;
        boxFlags_ |= option.boxFlag;
        taken = true;
        break;
      }
    if (taken)
      continue;
    if (StartsWithNoCase(word, WebBoxCallbacks::kOptionWord)) {
      // Only a token the client registered names a callback: a number is no
      // code address here.
      callback_ = WebBoxCallbacks::Find(std::string_view(word).substr(WebBoxCallbacks::kOptionWord.size()));
    } else if (StartsWithNoCase(word, kUITypeWord)) {
      SetUIType(StrToNum(word.substr(kUITypeWord.size())));
    } else {
      rest += word;
      rest += '|';
    }
  }
  TrimRight(rest, "|");
  param_.options = std::move(rest);
}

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
  PlaceButtons();
  OnSize(param_.width, param_.height);
}

void GWebBox::Report(int event, int result, const std::string& address) {
  if (callback_ && listener_.event)
    listener_.event(callback_, event, result, param_.name, address);
}

bool GWebBox::CreateWebBox(const Surroundings& around, Listener listener) {
  if (window_)
    return false;
  around_ = around;
  listener_ = std::move(listener);
  param_.width = KeptWidth(param_.width);
  param_.height = KeptHeight(param_.height);
  auto window = std::make_unique<Dialog::SkinWindow>();
  Dialog::SkinWindow::Handlers handlers;
  handlers.paint = [](Dialog::SkinSurface& screen) {
    screen.Fill({0, 0, screen.Width(), screen.Height()}, kBareFrame);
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
    if (listener_.clicked)
      listener_.clicked(*this);
  };
  handlers.anyKey = [this](bool down, uint32_t symbol) {
    const uint32_t vk = Browser::VirtualKeyOfSymbol(symbol);
    if (vk != 0 && listener_.key)
      listener_.key(down, vk);
  };
  handlers.closeRequest = [this] { Close(); };
  handlers.destroyed = [this] {
    CloseWebBrowser();
    if (listener_.closed)
      listener_.closed(*this);
  };
  Dialog::SkinWindowStyle style;
  style.taskbar = false;
  const Dialog::SkinRect rect{around_.originX + param_.x, around_.originY + param_.y,
                              around_.originX + param_.x + param_.width, around_.originY + param_.y + param_.height};
  if (!window->Create(param_.name, rect, nullptr, style, std::move(handlers))) {
    // Whoever waits for the box hears that it came and went.
    ParseParam();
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
  if (!CreateWebBrowser()) {
    CloseWebBrowser();
    listener_ = Listener(); // a box that never was is not reported closed again
    window_.reset();
    return false;
  }
  Navigate(param_.url);
  return true;
}

int GWebBox::CreateWebBrowser() {
  ParseParam();
  int result = 0;
  if (!container_ && window_) {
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
            SetPageOverflow(x, y);
            answer(size.sized, size.width, size.height);
          });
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
        listener_.newBox(std::move(param));
    };
    sink.close = [this] {
      if (listener_.closeBox)
        listener_.closeBox(*this);
    };
    CWebExternal::Host external;
    external.close = sink.close;
    external.move = [this](int32_t x, int32_t y, int32_t width, int32_t height) {
      if (listener_.moveBox)
        listener_.moveBox(*this, x, y, width, height);
    };
    external.newBox = [this](WebBoxParam param) {
      if (listener_.newBox)
        listener_.newBox(std::move(param));
    };
    external.openUrl = [this](const std::string& url) {
      if (listener_.openAddress)
        listener_.openAddress(url);
    };
    auto container = std::make_unique<CWebContainer>(*window_, std::move(sink), std::move(external), this);
    container->SetFlags(browserFlags_);
    container->SetLoadEndObserver([this] {
      if (listener_.changed)
        listener_.changed(*this);
    });
    if (container->CreateBrowser(browserRect_, around_.storageFolder, own_)) {
      container_ = std::move(container);
      result = 1;
    }
  }
  Report(0, result, "");
  return result;
}

int GWebBox::CloseWebBrowser() {
  const int result = container_ ? 1 : 0;
  container_.reset();
  Report(1, result, "");
  return result;
}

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

bool GWebBox::Exists() const noexcept { return window_ && window_->Exists(); }

std::string GWebBox::Address() const { return container_ ? container_->Address() : std::string(); }

void GWebBox::SetLoadPercent(int percent) {
  if (percent == loadPercent_)
    return;
  loadPercent_ = percent;
  if (window_)
    window_->Invalidate();
}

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

int GWebBox::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Exists())
    return 1;
  PlaceHost(x, y, KeptWidth(width), KeptHeight(height));
  return 1;
}

int GWebBox::CenterWindow() {
  PlaceHost(around_.clientWidth / 2 - param_.width / 2, around_.clientHeight / 2 - param_.height / 2, param_.width,
            param_.height);
  return 1;
}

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

void GWebBox::PlaceButtons() {
  mini_.rect = close_.rect = {};
  if (buttonWidth_ <= 0 || buttonHeight_ <= 0)
    return;
  const int32_t right = param_.width - metrics_.buttonMargin;
  close_.rect = {right - buttonWidth_, metrics_.buttonTop, right, metrics_.buttonTop + buttonHeight_};
  if (metrics_.miniShown)
    mini_.rect = {close_.rect.left - buttonWidth_, close_.rect.top, close_.rect.left, close_.rect.bottom};
}

bool GWebBox::HitTestClient(int32_t x, int32_t y) const {
  const bool onMini = mini_.rect.Contains(x, y), onClose = close_.rect.Contains(x, y);
  return ((boxFlags_ & kWebBoxNoMini) && onMini) || ((boxFlags_ & kWebBoxNoClose) && onClose) ||
         ((boxFlags_ & kWebBoxNoMove) && !onMini && !onClose);
}

int GWebBox::OnMouseMove(int32_t x, int32_t y) {
  tracking_ = true;
  const bool miniHot = !(boxFlags_ & kWebBoxNoMini) && mini_.rect.Contains(x, y);
  const bool closeHot = !miniHot && !(boxFlags_ & kWebBoxNoClose) && close_.rect.Contains(x, y);
  if (miniHot != mini_.hot || closeHot != close_.hot) {
    mini_.hot = miniHot;
    close_.hot = closeHot;
    if (window_)
      window_->Invalidate();
  }
  return 1;
}

bool GWebBox::OnLButtonDown(int32_t x, int32_t y) {
  if (!(boxFlags_ & kWebBoxNoMini) && mini_.rect.Contains(x, y))
    return mini_.pressed = true;
  if (!(boxFlags_ & kWebBoxNoClose) && close_.rect.Contains(x, y))
    return close_.pressed = true;
  return false;
}

bool GWebBox::OnLButtonUp(int32_t x, int32_t y) {
  if (mini_.pressed) {
    mini_.pressed = false;
    if (mini_.rect.Contains(x, y))
      Hide();
    return true;
  }
  if (close_.pressed) {
    close_.pressed = false;
    if (close_.rect.Contains(x, y) && window_) {
      Hide();
      // Not inside the window's own mouse handling: the box closes from the loop.
      window_->Post([this] { Close(); });
    }
    return true;
  }
  return false;
}

int GWebBox::OnMouseLeave() {
  tracking_ = false;
  if (mini_.hot || close_.hot) {
    mini_.hot = close_.hot = false;
    if (window_)
      window_->Invalidate();
  }
  return 1;
}

void GWebBox::Show() {
  if (!Exists())
    return;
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

void GWebBox::PlaceHost(int32_t x, int32_t y, int32_t width, int32_t height) {
  param_.x = x;
  param_.y = y;
  param_.width = width;
  param_.height = height;
  PlaceOnScreen();
}

void GWebBox::PlaceOnScreen() {
  if (!Exists())
    return;
  const int32_t left = around_.originX + param_.x, top = around_.originY + param_.y;
  window_->Place({left, top, left + param_.width, top + param_.height});
  OnSize(param_.width, param_.height);
}
