#include "Game/Web/GWebBox.h"

#include "Game/Web/WebBoxAddress.h"
#include "Platform/Browser/KeySymbol.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"

#include <algorithm>

GWebBox::GWebBox(int id, WebBoxParam param, bool own) : id_(id), param_(std::move(param)), own_(own) {}

GWebBox::~GWebBox() {
  listener_ = Listener(); // nothing reaches the manager from a box going away with it
  view_.reset();
  window_.reset();
}

bool GWebBox::CreateWebBox(const Surroundings& around, Listener listener) {
  if (window_)
    return false;
  around_ = around;
  listener_ = std::move(listener);
  param_.width = std::max(param_.width, std::max(around_.minWidth, 1));
  param_.height = std::max(param_.height, std::max(around_.minHeight, 1));
  auto window = std::make_unique<Dialog::SkinWindow>();
  Dialog::SkinWindow::Handlers handlers;
  handlers.paint = [](Dialog::SkinSurface& screen) {
    screen.Fill({0, 0, screen.Width(), screen.Height()}, 0xFFFFFFFF);
  };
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
    view_.reset();
    if (listener_.closed)
      listener_.closed(*this);
  };
  Dialog::SkinWindowStyle style;
  style.taskbar = false;
  const Dialog::SkinRect rect{around_.originX + param_.x, around_.originY + param_.y,
                              around_.originX + param_.x + param_.width, around_.originY + param_.y + param_.height};
  if (!window->Create(param_.name, rect, nullptr, style, std::move(handlers)))
    return false;
  window_ = std::move(window);
  window_->KeepOverForeign(around_.keepOver);
  window_->SetCursorPicture(around_.cursor, around_.cursorWidth, around_.cursorHeight, around_.cursorHotX,
                            around_.cursorHotY);
  view_ = std::make_unique<Browser::WebView>();
  if (!view_->Create(*window_, {0, 0, param_.width, param_.height}, around_.storageFolder)) {
    view_.reset();
    listener_ = Listener(); // a box that never was is not reported closed
    window_.reset();
    return false;
  }
  const bool own = own_;
  view_->SetNavigationPolicy(
      [own](const std::string& address, bool asked) { return WebBoxAddress::MayNavigate(address, asked, own); });
  view_->SetLoadObserver([this](Browser::WebView::LoadEnd end, const std::string&) {
    if (end != Browser::WebView::LoadEnd::Finished)
      return;
    const bool first = !loadedOnce_;
    loadedOnce_ = true;
    if (listener_.loaded)
      listener_.loaded(*this, first);
  });
  Navigate(param_.url);
  return true;
}

void GWebBox::ScreenRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  const Dialog::SkinRect rect = Exists() ? window_->ScreenRect() : Dialog::SkinRect{};
  left = rect.left;
  top = rect.top;
  right = rect.right;
  bottom = rect.bottom;
}

bool GWebBox::Exists() const noexcept { return window_ && window_->Exists(); }

std::string GWebBox::Address() const { return view_ ? view_->Address() : std::string(); }

void GWebBox::CenterWindow() {
  param_.x = (around_.clientWidth - param_.width) / 2;
  param_.y = (around_.clientHeight - param_.height) / 2;
  PlaceOnScreen();
}

void GWebBox::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  param_.x = x;
  param_.y = y;
  param_.width = std::max(width, std::max(around_.minWidth, 1));
  param_.height = std::max(height, std::max(around_.minHeight, 1));
  PlaceOnScreen();
}

int GWebBox::AutoSizeWindow(int32_t width, int32_t height) {
  if (!Exists())
    return 0;
  MoveWindow(param_.x, param_.y, width, height);
  return 1;
}

void GWebBox::Navigate(const std::string& address) {
  if (!view_)
    return;
  const std::string load = WebBoxAddress::ToLoad(address.empty() ? std::string("about:blank") : address, own_);
  if (load.empty())
    return;
  param_.url = address;
  view_->Navigate(load);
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

void GWebBox::Close() {
  if (window_)
    window_->Destroy();
}

void GWebBox::PlaceOnScreen() {
  if (!Exists())
    return;
  const int32_t left = around_.originX + param_.x, top = around_.originY + param_.y;
  window_->Place({left, top, left + param_.width, top + param_.height});
  if (view_)
    view_->Place({0, 0, param_.width, param_.height});
}
