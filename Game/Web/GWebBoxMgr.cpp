/*
 * Keeps the web boxes in a map by id and carries requests and answers between the game thread and
 * the web thread. A call by name finds the id under lock_, then posts work that looks the box up
 * again on the web thread, so a box that went meanwhile is skipped. Answers come back in two ways:
 * Refresh copies a box's state into a snapshot that readers query under lock_, and RaiseEvent
 * queues callbacks that DeliverEvents runs. The stacking order, the count of page boxes on their
 * way and the list Follow walks have no lock, because the web thread alone uses them while it
 * runs. lock_ is not recursive, so it must be released before calling anything that may take it
 * again.
 */
#include "Game/Web/GWebBoxMgr.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/CGdiPlusBmp.h"
#include "Game/Web/CImageResMgr.h"
#include "Game/Web/GWebBox.h"
#include "Game/Web/WebBoxAddress.h"
#include "Platform/Browser/WebThread.h"
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Window/AnimatedCursorFile.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"

#include <algorithm>

namespace {
// Not guarded by a lock: the first GetInstance and Shutdown must not run at the same time on
// different threads.
GWebBoxMgr* g_webBoxMgr = nullptr;

// How often the web thread looks where the game window is.
constexpr unsigned kFollowMs = 40;

// The game's logical canvas, or 0 x 0 before there is one.
void CanvasSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (ICanvas* canvas = CoreGlobal::Instance().GetCanvas()) {
    width = canvas->GetLogicWidth();
    height = canvas->GetLogicHeight();
  }
}
} // namespace

// The active window is read at the first call and kept. If there is none then, boxes stay off
// until Shutdown and another GetInstance.
GWebBoxMgr* GWebBoxMgr::GetInstance() {
  if (!g_webBoxMgr)
    g_webBoxMgr = new GWebBoxMgr(Wnd::ActiveWindow());
  return g_webBoxMgr;
}

// Never makes the manager, so it gives null before the first GetInstance and after Shutdown.
GWebBoxMgr* GWebBoxMgr::Existing() { return g_webBoxMgr; }

// The pointer is cleared after the delete, so code that runs while the boxes close still finds the
// manager through Existing. Without a manager this does nothing.
void GWebBoxMgr::Shutdown() {
  delete g_webBoxMgr;
  g_webBoxMgr = nullptr;
}

// The cursor, the skins and the minimum size are all set before the thread starts, because the web
// thread reads them without a lock. A given webThread is used; otherwise one is made.
GWebBoxMgr::GWebBoxMgr(Wnd::MainWindow* gameWindow, std::unique_ptr<Browser::WebThread> webThread) {
  RD_TRY
  programFolder_ = GetExePath();
  // The pointer over a box: the first picture of the game's normal cursor,
  // else the arrow.
  if (const auto bytes = Os::ReadWholeFile(programFolder_ + "\\Cursor\\normal.ani")) {
    Wnd::AnimatedCursorData data;
    if (Wnd::ReadAnimatedCursor(*bytes, data) && !data.frames.empty()) {
      Wnd::CursorFrame& first = data.frames.front();
      // The pixels stay in a member because each box's Surroundings gets only a raw pointer to
      // them. They must not change while a box exists.
      cursor_ = std::move(first.argb);
      cursorWidth_ = first.width;
      cursorHeight_ = first.height;
      cursorHotX_ = first.hotX;
      cursorHotY_ = first.hotY;
    }
  }
  // The skins, before the web thread reads them; their frame is the
  // smallest a box may be.
  CImageResMgr* skins = CImageResMgr::GetInstance();
  skins->LoadBkImages();
  // A skin store that reports 0 still gives a minimum of 1 x 1.
  minWidth_ = std::max(1, skins->GetMinWidth());
  minHeight_ = std::max(1, skins->GetMinHeight());
  GWebBox::SetSkinStore(skins);
  GWebBox::SetSkinLoadedQuery([](int uiType) { return CImageResMgr::GetInstance()->IsLoaded(uiType); });
  // Boxes are kept over an X11 game window; without one there are none.
  if (gameWindow && gameWindow->X11Id() != 0) {
    auto thread = webThread ? std::move(webThread) : std::make_unique<Browser::WebThread>();
    if (!thread->Start()) {
      RDLogCL::Instance()->LogF("GWebBoxMgr: no web thread (the toolkit did not start); web boxes are off");
    } else {
      // Set only once the thread has started: a null gameWindow_ also tells RaiseEvent that there
      // is no web thread and that it may call back directly.
      gameWindow_ = gameWindow;
      keepOver_ = gameWindow->X11Id();
      thread_ = std::move(thread);
      // The timer is set up from the web thread itself, so Follow runs there, about 25 times a
      // second at 40 ms.
      thread_->Post([this] { thread_->Every(kFollowMs, [this] { Follow(); }); });
    }
  }
  RD_CATCH("GWebBoxMgr::GWebBoxMgr")
}

// The thread object has to outlive CloseAll: closing a box calls its closed listener, which posts
// through thread_.
GWebBoxMgr::~GWebBoxMgr() {
  RD_TRY
  if (thread_)
    thread_->Stop([this] { CloseAll(); });
  thread_.reset();
  RD_CATCH_IN_DESTRUCTOR("GWebBoxMgr::~GWebBoxMgr")
}

bool GWebBoxMgr::OnWebThread() const { return thread_ && thread_->IsCurrent(); }

// On the web thread the work runs before this returns; from any other thread it is queued and runs
// later. Work must therefore capture ids and values, not box pointers, and the caller must not
// hold lock_. False means there is no thread or it did not take the work.
bool GWebBoxMgr::OnWeb(std::function<void()> work) {
  if (OnWebThread()) {
    work();
    return true;
  }
  return thread_ && thread_->Post(std::move(work));
}

int GWebBoxMgr::IsMsgThreadReady() const { return thread_ && thread_->IsRunning() ? 1 : 0; }

// A page's request goes to NewPageBox, a name already open is moved and navigated, and anything
// else becomes a new box through TakeIn. For a new box, 1 means the request was queued, not that
// the box exists: its making is reported through the callback.
int GWebBoxMgr::NewWebBox(WebBoxParam param) {
  RD_TRY
  if (param.source == WebBoxSource::Page)
    return OnWebThread() ? NewPageBox(std::move(param)) : 0;
  // Of the new request only the place, size and address are used here; the open box keeps its
  // options and callback.
  if (const int id = LowestId(param.name)) {
    auto request = std::make_shared<WebBoxParam>(std::move(param));
    OnWeb([this, id, request] {
      if (GWebBox* box = GetWebBox(id))
        MoveAndNavigate(*box, *request);
    });
    return 1;
  }
  // The callback and the name are taken out now because param is moved away below, while the
  // failure paths still need both.
  const WebBoxCallbacks::Callback callback = WebBoxCallbacks::Named(param.options);
  const std::string name = param.name;
  // An empty address counts as "about:blank", and an empty answer from ToLoad means refused. The
  // flag is true here and false for a page's request.
  bool refused = WebBoxAddress::ToLoad(param.url.empty() ? std::string("about:blank") : param.url, true).empty();
  // Each box is a browser process: the server's are counted.
  const bool byServer = param.source == WebBoxSource::Server;
  if (!refused && byServer && thread_) {
    std::lock_guard<std::mutex> guard(lock_);
    // Boxes accepted but not yet in the map count too, or a burst of requests would pass the
    // limit. With 2 server boxes in the map and 1 on its way, open is 3. The count and the
    // increment share one lock, so two callers cannot both take the last place.
    int open = serverPending_;
    for (const auto& [id, entry] : boxes_)
      open += entry.source == WebBoxSource::Server ? 1 : 0;
    if (open >= kMaxServerBoxes) {
      RDLogCL::Instance()->LogF("GWebBoxMgr::NewWebBox: %d boxes opened by the server, %s refused", open, name.c_str());
      refused = true;
    } else {
      ++serverPending_;
    }
  }
  if (refused) {
    // No box: whoever waits for one hears so.
    RaiseEvent(callback, 0, 0, name, "");
    RaiseEvent(callback, 1, 0, name, "");
    return 0;
  }
  param.width = std::max(param.width, minWidth_);
  param.height = std::max(param.height, minHeight_);
  // The shared pointer keeps the posted function copyable and lets TakeIn move the request out of
  // it.
  auto request = std::make_shared<WebBoxParam>(std::move(param));
  if (thread_ && thread_->Post([this, request] { TakeIn(std::move(*request)); }))
    return 1;
  // TakeIn will not run for this request, so its place is given back here; otherwise it would
  // count against the server's limit for good.
  if (byServer && thread_) {
    std::lock_guard<std::mutex> guard(lock_);
    --serverPending_;
  }
  // No box will ever come: whoever waits for one hears so.
  RaiseEvent(callback, 0, 0, name, "");
  RaiseEvent(callback, 1, 0, name, "");
  return 0;
  RD_CATCH("GWebBoxMgr::NewWebBox")
}

// Runs on the web thread only, which NewWebBox has checked, so pagePending_ needs no lock and a
// box can be used directly.
int GWebBoxMgr::NewPageBox(WebBoxParam param) {
  const int asker = param.owner ? param.owner->Id() : 0;
  int found = 0;
  bool mine = false;
  int pageBoxes = pagePending_;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [id, entry] : boxes_) {
      pageBoxes += entry.source == WebBoxSource::Page ? 1 : 0;
      // The first match is the lowest id, but the walk goes on because the page boxes still have
      // to be counted.
      if (found == 0 && entry.info.name == param.name) {
        found = id;
        // A page box without a known owner is stored with owner 0, so an asker of 0 must not match
        // it.
        mine = asker != 0 && entry.source == WebBoxSource::Page && entry.ownerId == asker;
      }
    }
  }
  if (found != 0) {
    // The client's boxes, the server's and other pages' are out of reach;
    // a second box of the name would leave name look-ups to chance.
    if (!mine) {
      RDLogCL::Instance()->LogF("GWebBoxMgr::NewWebBox: a page asked for the box %s it did not open, refused",
                                param.name.c_str());
      return 0;
    }
    if (GWebBox* box = GetWebBox(found))
      MoveAndNavigate(*box, param);
    return 1;
  }
  if (WebBoxAddress::ToLoad(param.url.empty() ? std::string("about:blank") : param.url, false).empty())
    return 0;
  // Checked after the reuse above, so a page at the limit can still move and navigate a box it
  // opened.
  if (pageBoxes >= kMaxPageBoxes) {
    RDLogCL::Instance()->LogF("GWebBoxMgr::NewWebBox: %d boxes opened by pages, no more", pageBoxes);
    return 0;
  }
  ++pagePending_;
  auto request = std::make_shared<WebBoxParam>(std::move(param));
  // Posted although this is already the web thread: the new windows are made from the loop, not
  // inside the asking page's own call.
  return thread_->Post([this, request] { TakeIn(std::move(*request)); }) ? 1 : 0;
}

void GWebBoxMgr::MoveAndNavigate(GWebBox& box, const WebBoxParam& request) {
  box.MoveWindow(request.x, request.y, request.width, request.height);
  // The snapshot shows the move before the navigation is reported: a
  // callback that looks at the box finds it where it was asked to be.
  Refresh(box);
  box.Navigate(request.url);
  Refresh(box);
}

// Runs on the web thread. The box enters the map before its windows are made, because the
// listeners and Refresh find it there by id while CreateWebBox runs.
void GWebBoxMgr::TakeIn(WebBoxParam param) {
  RD_TRY
  const int id = nextId_.fetch_add(1);
  // Source and owner id are read before param is moved into the box.
  const WebBoxSource source = param.source;
  const int ownerId = source == WebBoxSource::Page && param.owner ? param.owner->Id() : 0;
  // The box's owner may be gone by now: only its id is kept.
  param.owner = nullptr;
  auto box = std::make_unique<GWebBox>(id, std::move(param), source != WebBoxSource::Page);
  // Stays valid after the move into the map: the map owns the box, and entries are taken out on
  // this same thread.
  GWebBox* raw = box.get();
  {
    // The entry goes in and the pending count goes down under one lock, so NewWebBox counts this
    // box exactly once.
    std::lock_guard<std::mutex> guard(lock_);
    Entry& entry = boxes_[id];
    entry.source = source;
    entry.ownerId = ownerId;
    if (source == WebBoxSource::Page)
      --pagePending_;
    else if (source == WebBoxSource::Server)
      --serverPending_;
    entry.info.id = id;
    entry.info.name = raw->Name();
    entry.box = std::move(box);
  }
  GWebBox::Surroundings around;
  around.keepOver = keepOver_;
  if (gameWindow_) {
    const Wnd::WindowGeometry geometry = gameWindow_->Geometry();
    around.originX = geometry.client.left;
    around.originY = geometry.client.top;
    around.clientWidth = geometry.client.Width();
    around.clientHeight = geometry.client.Height();
  }
  CanvasSize(around.canvasWidth, around.canvasHeight);
  around.minWidth = minWidth_;
  around.minHeight = minHeight_;
  if (!cursor_.empty()) {
    around.cursor = cursor_.data();
    around.cursorWidth = cursorWidth_;
    around.cursorHeight = cursorHeight_;
    around.cursorHotX = cursorHotX_;
    around.cursorHotY = cursorHotY_;
  }
  around.storageFolder = GetUserPath() + "\\Web";
  // The listeners capture the manager, which outlives the boxes: its destructor closes them before
  // its members go.
  GWebBox::Listener listener;
  // The page's load shows and sizes the box.
  listener.loaded = [this](GWebBox& loaded, bool) { Refresh(loaded); };
  listener.changed = [this](GWebBox& changed) { Refresh(changed); };
  listener.closeBox = [this](GWebBox& closing) { CloseBox(closing.Id()); };
  listener.moveBox = [this](GWebBox& moving, int32_t x, int32_t y, int32_t width, int32_t height) {
    MoveBox(moving.Id(), x, y, width, height);
  };
  listener.newBox = [this](GWebBox& asking, WebBoxParam request) {
    // Source and owner are set here whatever the request held, so NewWebBox always treats it as a
    // page's. The owner pointer is read for its id and dropped in TakeIn.
    request.source = WebBoxSource::Page;
    request.owner = &asking;
    NewWebBox(std::move(request));
  };
  listener.openAddress = [](GWebBox& asking, const std::string& url) {
    // Only the player's click opens the browser, never a page by itself.
    LuaHelp::OpenUrl(url, asking.PressedWithin(kClickMs));
  };
  listener.escape = [this](GWebBox&) { CloseTopPageBox(); };
  listener.clicked = [this](GWebBox& clicked) { SetActive(&clicked); };
  listener.key = [this](bool down, uint32_t vk) {
    if (gameWindow_)
      gameWindow_->PostMessage(Wnd::kMsgWebBoxKey, vk, down ? 1 : 0);
  };
  listener.event = [this](WebBoxCallbacks::Callback callback, int event, int result, const std::string& name,
                          const std::string& address) { RaiseEvent(callback, event, result, name, address); };
  listener.request = [this](GWebBox& asking, Dialog::WindowRequest request) {
    std::function<void(int, Dialog::WindowRequest)> observer;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Copied so that the observer runs without lock_ and may call the manager back.
      observer = requestObserver_;
    }
    if (observer)
      observer(asking.Id(), request);
  };
  listener.closed = [this](GWebBox& closed) {
    const int closedId = closed.Id();
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (auto it = boxes_.find(closedId); it != boxes_.end())
        it->second.info.shown = false;
    }
    // Not inside the window's own going: the box leaves from the loop.
    thread_->Post([this, closedId] {
      // Removed first, so that SetActive(nullptr) picks the topmost box still there and not the
      // one that has just closed.
      RemoveWebBox(closedId);
      SetActive(nullptr);
    });
  };
  // After RemoveWebBox the box is destroyed and raw dangles, so nothing may follow but the return.
  if (!raw->CreateWebBox(around, std::move(listener))) {
    // The box told its callback (0, then 1).
    RemoveWebBox(id);
    return;
  }
  // A new box starts centred, whatever x and y the request gave; these count when an open box is
  // asked for again.
  raw->CenterWindow();
  // No page will load and show it: the box is shown as it is.
  if (!raw->HasBrowser())
    raw->Show();
  SetActive(raw);
  Refresh(*raw);
  RD_CATCH("GWebBoxMgr::OnThreadMessage")
}

// Web thread only. The box is asked without the lock, and lock_ is held just to swap the finished
// copy in. A box no longer in the map is ignored.
void GWebBoxMgr::Refresh(GWebBox& box) {
  BoxInfo info;
  info.id = box.Id();
  info.name = box.Name();
  info.shown = box.IsShown();
  info.x = box.X();
  info.y = box.Y();
  info.width = box.Width();
  info.height = box.Height();
  box.ScreenRect(info.screenLeft, info.screenTop, info.screenRight, info.screenBottom);
  info.address = box.Address();
  info.active = box.IsActive();
  std::lock_guard<std::mutex> guard(lock_);
  if (auto it = boxes_.find(info.id); it != boxes_.end()) {
    // A closing box stays hidden for readers even if its window is still up. The closing mark
    // lives in the entry, not in the info, so replacing the info does not lose it.
    info.shown = info.shown && !it->second.closing;
    it->second.info = std::move(info);
  }
}

// The map runs in ascending id, so among boxes of one name the one made first answers. 0 means
// none.
int GWebBoxMgr::LowestId(const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [id, entry] : boxes_)
    if (entry.info.name == name)
      return id;
  return 0;
}

std::vector<GWebBoxMgr::BoxInfo> GWebBoxMgr::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<BoxInfo> out;
  out.reserve(boxes_.size());
  for (const auto& [id, entry] : boxes_)
    out.push_back(entry.info);
  return out;
}

bool GWebBoxMgr::FindWebBox(const std::string& name) const { return LowestId(name) != 0; }

// Only the lowest id of the name counts, even when a later box of that name is the one shown.
int GWebBoxMgr::IsWebBoxShow(const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [id, entry] : boxes_)
    if (entry.info.name == name)
      return entry.info.shown ? 1 : 0;
  return 0;
}

bool GWebBoxMgr::IsWebBoxAtPoint(int32_t x, int32_t y) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [id, entry] : boxes_) {
    const BoxInfo& b = entry.info;
    // The right and bottom edges are outside: x 100 with width 50 covers 100 to 149.
    if (b.shown && x >= b.x && y >= b.y && x - b.x < b.width && y - b.y < b.height)
      return true;
  }
  return false;
}

// 1 means the name was known; from the game thread the box is shown a little later.
int GWebBoxMgr::ShowWebBox(const std::string& name) {
  RD_TRY
  const int id = LowestId(name);
  if (id == 0)
    return 0;
  OnWeb([this, id] {
    if (GWebBox* box = GetWebBox(id)) {
      box->Show();
      Refresh(*box);
    }
  });
  return 1;
  RD_CATCH("GWebBoxMgr::ShowWebBox")
}

void GWebBoxMgr::SetWebBoxVisible(const std::string& name, bool show) {
  RD_TRY
  const int id = LowestId(name);
  if (id == 0)
    return;
  OnWeb([this, id, show] {
    if (GWebBox* box = GetWebBox(id)) {
      if (show)
        box->Show();
      else
        box->Hide();
      Refresh(*box);
    }
  });
  RD_CATCH("GWebBoxMgr::SetWebBoxVisible")
}

int GWebBoxMgr::CloseWebBox(const std::string& name) {
  RD_TRY
  const int id = LowestId(name);
  if (id == 0)
    return 0;
  CloseBox(id);
  return 1;
  RD_CATCH("GWebBoxMgr::CloseWebBox")
}

// Readers see the box as hidden right away, while its windows go on the web thread. The lock ends
// before OnWeb, which may run the work at once, and that work locks again in GetWebBox.
void GWebBoxMgr::CloseBox(int id) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = boxes_.find(id);
    if (it == boxes_.end())
      return;
    it->second.info.shown = false; // hidden at once for every reader
    it->second.closing = true;
  }
  OnWeb([this, id] {
    if (GWebBox* box = GetWebBox(id)) {
      box->Hide();
      // The entry stays in the map here; the closed listener posts its removal.
      box->Close();
    }
  });
}

void GWebBoxMgr::CloseTopPageBox() {
  // From the top of the stack down. Boxes already closing are passed over, so a second Escape
  // reaches the next page box.
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    bool page = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto found = boxes_.find(*it);
      page = found != boxes_.end() && found->second.source == WebBoxSource::Page && !found->second.closing;
    }
    if (page) {
      CloseBox(*it);
      return;
    }
  }
}

int GWebBoxMgr::ClearWebBox() {
  RD_TRY
  std::vector<int> ids;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Marks all boxes under one lock and closes them in one piece of work afterwards. With no
    // boxes nothing is posted, and the answer is still 1.
    for (auto& [id, entry] : boxes_) {
      entry.info.shown = false;
      entry.closing = true;
      ids.push_back(id);
    }
  }
  if (!ids.empty())
    OnWeb([this, ids] {
      for (int id : ids)
        if (GWebBox* box = GetWebBox(id)) {
          box->Hide();
          box->Close();
        }
    });
  return 1;
  RD_CATCH("GWebBoxMgr::ClearWebBox")
}

int GWebBoxMgr::MoveWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) {
  RD_TRY
  const int id = LowestId(name);
  if (id == 0)
    return 0;
  MoveBox(id, x, y, width, height);
  return 1;
  RD_CATCH("GWebBoxMgr::MoveWebBox")
}

void GWebBoxMgr::MoveBox(int id, int32_t x, int32_t y, int32_t width, int32_t height) {
  OnWeb([this, id, x, y, width, height] {
    if (GWebBox* box = GetWebBox(id)) {
      box->MoveWindow(x, y, width, height);
      Refresh(*box);
    }
  });
}

// On the web thread the answer is AutoSizeWindow's own result. Elsewhere 1 only says that the name
// was known.
int GWebBoxMgr::ResizeWebBox(const std::string& name, int32_t width, int32_t height) {
  RD_TRY
  if (OnWebThread()) {
    GWebBox* box = GetWebBox(name);
    if (!box)
      return 0;
    const int result = box->AutoSizeWindow(width, height);
    Refresh(*box);
    return result;
  }
  const int id = LowestId(name);
  if (id == 0)
    return 0;
  OnWeb([this, id, width, height] {
    if (GWebBox* box = GetWebBox(id)) {
      box->AutoSizeWindow(width, height);
      Refresh(*box);
    }
  });
  return 1;
  RD_CATCH("GWebBoxMgr::ResizeWebBox")
}

int GWebBoxMgr::OpenUrlUseIE(const std::string& url) {
  RD_TRY
  LuaHelp::OpenUrl(url);
  return 1;
  RD_CATCH("GWebBoxMgr::OpenUrlUseIE")
}

// The pointer is returned after the lock is released, so it may be used on the web thread only,
// where boxes are removed.
GWebBox* GWebBoxMgr::GetWebBox(int id) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = boxes_.find(id);
  return it == boxes_.end() ? nullptr : it->second.box.get();
}

GWebBox* GWebBoxMgr::GetWebBox(const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [id, entry] : boxes_)
    if (entry.info.name == name)
      return entry.box.get();
  return nullptr;
}

int GWebBoxMgr::RemoveWebBox(int id) {
  RD_TRY
  std::unique_ptr<GWebBox> gone;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = boxes_.find(id);
    if (it != boxes_.end()) {
      // The box is taken out of the map first and destroyed after the lock ends, since its going
      // may call listeners that lock again. An unknown id changes nothing and still gives 1.
      gone = std::move(it->second.box);
      boxes_.erase(it);
    }
  }
  std::erase(stacking_, id);
  gone.reset(); // outside the lock: its windows go now
  return 1;
  RD_CATCH("GWebBoxMgr::RemoveWebBox")
}

// Web thread only. Null means the topmost box that still exists; 0 is returned when there is none.
int GWebBoxMgr::SetActive(GWebBox* box) {
  RD_TRY
  const bool given = box != nullptr;
  if (!box) {
    for (auto it = stacking_.rbegin(); it != stacking_.rend() && !box; ++it)
      box = GetWebBox(*it);
    if (!box)
      return 0;
  }
  box->SetActive(true);
  // A click in the box already on top does not raise it again, but a box chosen after another
  // closed is always raised. With the order 1, 2, 3, activating 1 gives 2, 3, 1.
  if (!given || stacking_.empty() || stacking_.back() != box->Id()) {
    box->Raise();
    std::erase(stacking_, box->Id());
    stacking_.push_back(box->Id());
  }
  Refresh(*box);
  // The other active boxes are collected under the lock and switched off after it, because Refresh
  // takes the lock itself.
  std::vector<GWebBox*> others;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& [id, entry] : boxes_)
      if (entry.box && entry.box.get() != box && entry.box->IsActive())
        others.push_back(entry.box.get());
  }
  for (GWebBox* other : others) {
    other->SetActive(false);
    Refresh(*other);
  }
  return 1;
  RD_CATCH("GWebBoxMgr::SetActive")
}

void GWebBoxMgr::RaiseEvent(WebBoxCallbacks::Callback callback, int event, int result, const std::string& name,
                            const std::string& address) {
  if (!callback)
    return;
  if (!gameWindow_) {
    // No web thread: the caller is the game thread.
    callback(event, result, name, address);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Queued before the message is posted, so the message always finds its event.
    events_.push_back({callback, event, result, name, address});
  }
  gameWindow_->PostMessage(Wnd::kMsgWebBoxEvents, 0, 0);
}

// The whole queue is swapped out, so callbacks run without the lock and may call the manager.
// Events they raise go into the fresh queue for a later message. A message whose event went with
// an earlier batch finds nothing to do.
void GWebBoxMgr::DeliverEvents() {
  RD_TRY
  std::deque<Event> events;
  {
    std::lock_guard<std::mutex> guard(lock_);
    events.swap(events_);
  }
  for (const Event& e : events)
    e.callback(e.event, e.result, e.name, e.address);
  RD_CATCH("GWebBoxMgr::DeliverEvents")
}

// The observer is called on the web thread; an empty one turns it off.
void GWebBoxMgr::SetWindowRequestObserver(std::function<void(int id, Dialog::WindowRequest request)> observer) {
  std::lock_guard<std::mutex> guard(lock_);
  requestObserver_ = std::move(observer);
}

std::unique_ptr<Dialog::SkinSurface> GWebBoxMgr::MakeImageDC(const Dialog::SkinSurface& frame, int x, int y,
                                                             const CGdiPlusBmp& image) {
  RD_TRY
  const Dialog::SkinImage* picture = image.Image();
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0)
    return nullptr;
  auto made = std::make_unique<Dialog::SkinSurface>(picture->Width(), picture->Height());
  if (!made->IsValid())
    return nullptr;
  // The frame goes in first and the picture over it, so the picture ends up on top. Without a
  // picture or a valid surface the result is null.
  made->CopyFrom(frame, x, y, {0, 0, picture->Width(), picture->Height()});
  made->DrawImagePart(*picture, {0, 0, picture->Width(), picture->Height()}, 0, 0);
  return made;
  RD_CATCH("GWebBoxMgr::MakeImageDC")
}

bool GWebBoxMgr::SaveWebBoxPicture(const std::string& name, const std::string& programPath,
                                   std::shared_ptr<std::atomic<int>> result) {
  const int id = LowestId(name);
  return OnWeb([this, id, programPath, result] {
    const GWebBox* box = id ? GetWebBox(id) : nullptr;
    // 1 means written; 2 covers a failed picture and an unknown name alike. When this method
    // returns false, the result is left untouched. The shared pointer keeps it alive if the caller
    // stops waiting.
    result->store(box && box->SavePicture(programPath) ? 1 : 2);
  });
}

double GWebBoxMgr::WebThreadCpuSeconds() const { return thread_ ? thread_->CpuSeconds() : 0; }

void GWebBoxMgr::Follow() {
  if (!gameWindow_)
    return;
  const Wnd::WindowGeometry geometry = gameWindow_->Geometry();
  int32_t canvasWidth = 0, canvasHeight = 0;
  CanvasSize(canvasWidth, canvasHeight);
  followed_.clear(); // keeps its room: nothing is allocated on each look
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The pointers stay good after the lock ends, because boxes are removed on this thread.
    for (auto& [id, entry] : boxes_)
      if (entry.box)
        followed_.push_back(entry.box.get());
  }
  for (GWebBox* box : followed_) {
    box->SetGameSize(geometry.client.Width(), geometry.client.Height(), canvasWidth, canvasHeight);
    box->FollowGameWindow(geometry.client.left, geometry.client.top, geometry.minimized);
    // The snapshot follows what the display did (shown, where).
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    box->ScreenRect(left, top, right, bottom);
    const bool shown = box->IsShown();
    bool changed = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (auto it = boxes_.find(box->Id()); it != boxes_.end()) {
        const BoxInfo& info = it->second.info;
        // Compared with the same value Refresh would store. Without the closing test, a closing
        // box whose window is still up would look changed on each round.
        changed = info.shown != (shown && !it->second.closing) || info.screenLeft != left || info.screenTop != top ||
                  info.screenRight != right || info.screenBottom != bottom;
      }
    }
    if (changed)
      Refresh(*box);
  }
}

// The map is emptied first, so listeners called during the closing can take the lock and simply
// find no entry.
void GWebBoxMgr::CloseAll() {
  std::map<int, Entry> boxes;
  {
    std::lock_guard<std::mutex> guard(lock_);
    boxes.swap(boxes_);
  }
  stacking_.clear();
  // All boxes are closed before the first is destroyed, and all are destroyed before the web
  // contexts their views used are released.
  for (auto& [id, entry] : boxes)
    if (entry.box)
      entry.box->Close();
  boxes.clear();
  Browser::ReleaseWebContexts();
}
