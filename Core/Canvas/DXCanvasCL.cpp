/*
 * Draws the start-up screens into command buffers, creates the render device by falling back
 * through four kinds of context, and turns lookups of missing images into pack requests. While
 * loading, the draw thread calls DrawStandaloneFrame, which paces DrawLoadingHook; that records a
 * frame and replays it through ExecuteBuffer. The game thread reaches the same drawing code
 * through DrawSceneInitScreen, so both share the animation state under loadingMutex_. Each drawn
 * screen moves the animation one step, so its speed follows the frame rate. ExecuteBuffer also
 * serves picture requests, whose path and frame number sit under shotMutex_.
 */
#include "Core/Canvas/DXCanvasCL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/MainWindow.h"

namespace {

constexpr const char* kLoadingFont = "SIMLI18";
constexpr uint32_t kLoadingFramePaceMs = 17;
constexpr int32_t kTipLineHeight = 20;
constexpr int32_t kTipMaxAlpha = 220;
constexpr uint32_t kTipColour = 0x00F7CFADu;

std::string StartFile(const char* name) { return GetExePath() + "\\GUIRes\\Start\\" + name; }

// Packs an alpha above a 24-bit colour: 220 with 0x00F7CFAD gives 0xDCF7CFAD. The clamp keeps a
// value that overshoots from wrapping round in the top byte: 258 counts as 255, not as 2.
uint32_t WithAlpha(int32_t alpha, uint32_t rgb) {
  return (uint32_t(std::clamp(alpha, 0, 255)) << 24) | (rgb & 0x00FFFFFFu);
}

// The scale stays in force for the records after it, so DrawScreenLocked records a scale of 1
// again before it places anything in logical pixels.
void RecordTransform(CommandBuffer* b, float sx, float sy) {
  const Gfx::Matrix4 m = Gfx::Matrix4::Scaling(sx, sy, 1.0f);
  DrawRecords::SetTransform(b, m.m.data());
}

} // namespace

DXCanvasCL::~DXCanvasCL() { StopDrawThread(); }

// ---- device ---------------------------------------------------------------

int32_t DXCanvasCL::CreateDevice(const DXDeviceParam* params) {
  if (!params)
    return 0;
  device_.Release();
  struct Attempt {
    Wnd::GlContextRequest context;
    Gfx::PresentParams present;
    const char* failure;
  };
  Wnd::GlContextRequest lean;
  lean.depthBits = 0;
  lean.coreProfile = false;
  Wnd::GlContextRequest plain;
  plain.defaultVisual = true;
  // A copy of the plain request, so the software attempt asks for the default visual as well.
  Wnd::GlContextRequest software = plain;
  software.software = true;
  Gfx::PresentParams noDepth = DXCanvasDevice::ParamsOf(*params, kBackBufferA8R8G8B8);
  noDepth.enableAutoDepthStencil = false;
  // A null failure text lets an attempt fail without a log line.
  const Attempt attempts[4] = {
      {Wnd::GlContextRequest{}, DXCanvasDevice::ParamsOf(*params, kBackBufferA8R8G8B8), "创建硬加速设件备失败"},
      {lean, noDepth, "创建固定图像格式设备失败"},
      {plain, DXCanvasDevice::ParamsOf(*params, 0), nullptr},
      {software, DXCanvasDevice::ClearedParams(), nullptr},
  };
  for (const Attempt& a : attempts) {
    Wnd::GlContext* context = nullptr;
    if (contextFactory_)
      context = contextFactory_(a.context);
    else if (params->window)
      context = params->window->CreateGlContext(a.context);
    // A null context makes this return false, so a factory or window that cannot serve one request
    // only moves the loop on to the next.
    if (device_.CreateDeviceOn(context, a.present))
      return 1;
    if (a.failure)
      RDLogCL::Instance()->LogF("%s", a.failure);
  }
  device_.Release();
  return 0;
}

int32_t DXCanvasCL::ChangeDevice(const uint16_t size[2]) {
  const int32_t result = DXCanvas::ChangeDevice(size);
  Os::DebugOutput("Change Device\n");
  return result;
}

RDSmartPtr<ITexture> DXCanvasCL::GetImageTexture(uint32_t id) {
  RDSmartPtr<ITexture> texture = DXCanvas::GetImageTexture(id);
  // Id 0 never triggers a request. The null texture still goes back to the caller, and each later
  // lookup of the same missing id asks again.
  if (!texture && id != 0)
    RequestImagePack(id);
  return texture;
}

// The tens of the bucket number choose the class: bucket 57 gives 5 and is an avatar bucket, 104
// gives 10 and is not, 119 gives 11 and is.
bool DXCanvasCL::IsAvatarBucket(uint32_t bucket) noexcept {
  switch (bucket / 10) {
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 11:
  case 12:
  case 15: return true;
  default: return false;
  }
}

void DXCanvasCL::UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records,
                                      int32_t count, const std::vector<uint32_t>& packs) {
  // The base installs the records first, so the table is in place when the handler hears of the
  // packs. A negative count installs as zero records.
  DXCanvas::UpdataImageHashTable(bucket, records.get(), count > 0 ? uint32_t(count) : 0u);
  if (!avatarPacks_ || !IsAvatarBucket(bucket))
    return;
  for (uint32_t pack : packs)
    avatarPacks_(pack);
}

void DXCanvasCL::RequestImagePack(uint32_t id) {
  if (packRequester_)
    packRequester_(id);
}

// ---- loading screen -------------------------------------------------------

void DXCanvasCL::SetLoadingSource(LoadingSource source) {
  std::lock_guard lock(loadingMutex_);
  source_ = std::move(source);
  // The generator may return negative numbers, so abs folds its result into 0 to 4, the numbers
  // used in the background file names.
  state_.currentBackground = std::abs(Random(kBackgrounds));
  // Draws again until the two backgrounds differ. Without a generator Random gives 0 each time and
  // the loop could not end, hence the second condition; the step below then takes the neighbour,
  // here background 1 after 0.
  do
    state_.nextBackground = std::abs(Random(kBackgrounds));
  while (state_.nextBackground == state_.currentBackground && source_.random);
  if (state_.nextBackground == state_.currentBackground)
    state_.nextBackground = (state_.currentBackground + 1) % kBackgrounds;
  // Set last, once the source and both backgrounds are in place: DrawStandaloneFrame tests this
  // flag without the lock and draws nothing before it.
  loadingEnabled_ = true;
}

void DXCanvasCL::SetLoadingTips(const std::vector<const char*>& tips) {
  std::lock_guard lock(loadingMutex_);
  tips_.clear();
  for (const char* t : tips)
    tips_.emplace_back(t ? t : "");
  // Indexes into the old list may lie beyond the new one. Marking both as not picked makes the
  // next AnimationStep choose from the new list before anything is drawn.
  state_.currentTip = kTipNotPicked;
  state_.nextTip = kTipNotPicked;
}

DXCanvasCL::LoadingState DXCanvasCL::GetLoadingState() {
  std::lock_guard lock(loadingMutex_);
  return state_;
}

int32_t DXCanvasCL::Random(int32_t n) { return source_.random ? source_.random(n) : 0; }

// Gives an index from 0 to size - 1, or kNoTip for fewer than two tips. Unlike the backgrounds,
// two picks in a row may be equal.
int32_t DXCanvasCL::PickTip() {
  if (tips_.size() < 2)
    return kNoTip;
  return std::abs(Random(int32_t(tips_.size())));
}

int32_t DXCanvasCL::DrawStandaloneFrame() {
  if (!loadingEnabled_.load() || loadingDone_)
    return 0;
  const uint32_t now = Os::GetTickCount();
  // Unsigned subtraction keeps the pace right when the tick count wraps. framesDrawn_ lets the
  // first frame through whatever the tick is. A call that comes too early still returns 1, so the
  // game's frames stay held back.
  if (framesDrawn_ && now - lastLoadingFrame_ < kLoadingFramePaceMs) {
    Os::SleepMs(1);
    return 1;
  }
  lastLoadingFrame_ = now;
  framesDrawn_ = true;
  if (!DrawLoadingHook()) {
    // Never cleared again, so the loading screen cannot come back once the logo has faded out.
    loadingDone_ = true;
    return 0;
  }
  return 1;
}

bool DXCanvasCL::DrawLoadingHook() {
  std::lock_guard lock(loadingMutex_);
  if (state_.logoAlpha < 1 && !state_.logoFadingIn)
    return false;
  if (!loadingBuffer_)
    loadingBuffer_ = std::make_unique<CommandBuffer>();
  CommandBuffer* b = loadingBuffer_.get();
  b->Reset();
  const uint32_t begin[2] = {1, WithAlpha(state_.logoAlpha, 0xFFFFFF)};
  DrawRecords::Words(b, kOpBeginFrame, begin, 2);
  DrawRecords::Empty(b, kOpSpriteBegin);
  const float lw = float(GetLogicWidth()), lh = float(GetLogicHeight());
  // The logo moves only while the scene is ready: 64 frames of +4 take it from 0 to 256, held at
  // 255, and 64 frames of -4 take it back to 0. The next call then finds alpha 0 with no fade-in
  // left and returns false.
  if (IsSceneReady()) {
    DrawCentredFile(b, StartFile("QuillonBack.tga"), lw / 2, lh / 2, WithAlpha(state_.logoAlpha, 0xFFFFFF));
    if (state_.logoFadingIn) {
      state_.logoAlpha += 4;
      if (state_.logoAlpha >= 255) {
        state_.logoAlpha = 255;
        state_.logoFadingIn = false;
      }
    } else {
      state_.logoAlpha = std::max(state_.logoAlpha - 4, 0);
    }
  } else {
    const char* text = "";
    float fraction = 1.0f;
    // Read once, so the test for -1 and the fraction use the same value even if the game thread
    // changes it meanwhile.
    const int32_t check = packCheckProgress_.load();
    if (check == -1) {
      // One progress number covers two phases, each filling the whole bar: 40 shows the merging
      // text at 0.4, 150 the initialising text at 0.5. Above 200 the text stays empty and the bar
      // full.
      const int32_t p = source_.preparation ? source_.preparation() : 0;
      if (p < 100) {
        text = "合 并 资 源 包";
        fraction = float(p) / 100.0f;
      } else if (p <= 200) {
        text = "初 始 化 资 源";
        fraction = float(p - 100) / 100.0f;
      }
    } else {
      text = "正 在 下 载 资 源";
      fraction = float(check) / 100.0f;
      if (!state_.downloadSeen) {
        state_.downloadSeen = true;
        // Tips start here only between cross-fades. Switched on during one, the next tip would pop
        // up behind a half-faded background, so AnimationStep switches them on when that fade
        // ends.
        if (state_.crossFade == 255)
          state_.showTips = true;
      }
    }
    DrawScreenLocked(fraction, text, b, TipFont(true), "system");
  }
  DrawRecords::Empty(b, kOpSpriteEnd);
  DrawRecords::Empty(b, kOpEndFrame);
  // Runs with loadingMutex_ held, and ExecuteBuffer may take shotMutex_ inside it. Code that needs
  // both locks must take them in this order.
  ExecuteBuffer(b);
  return true;
}

void DXCanvasCL::DrawSceneInitScreen(int32_t percent) {
  BeginFrame(1, 0xFFFFFFFFu);
  // A whole frame, shown like the game's own (the game's frame returns
  // right after it); the pictures and the text draw inside a sprite batch.
  SpriteBegin();
  DrawLoadingScreen(float(percent) / 100.0f, "正 在 初 始 化 场 景", nullptr);
  SpriteEnd();
  EndFrame();
}

void DXCanvasCL::DrawLoadingScreen(float fraction, const char* text, CommandBuffer* buffer) {
  CommandBuffer* b = buffer ? buffer : Current();
  // DrawScreenLocked changes the selected font, so the current name is taken first and selected
  // again at the end of the records.
  const std::string restore = GetFontName();
  IRDFont* measure = TipFont(false);
  std::lock_guard lock(loadingMutex_);
  DrawScreenLocked(fraction, text, b, measure, restore);
}

// Unlike DrawLoadingScreen, this does not restore the caller's font: the records end with "system"
// selected.
void DXCanvasCL::DrawTip(const char* tip, int32_t alpha, CommandBuffer* buffer) {
  CommandBuffer* b = buffer ? buffer : Current();
  IRDFont* measure = TipFont(false);
  std::lock_guard lock(loadingMutex_);
  DrawTipLocked(tip ? tip : "", alpha, b, measure);
}

// Each thread measures with the fonts of its own side. A null result is allowed: DrawTipLocked
// then counts every width as 0 and breaks lines only at "\n".
IRDFont* DXCanvasCL::TipFont(bool drawSide) {
  if (!drawSide)
    return FindFont(kLoadingFont);
  if (!draw_)
    return nullptr;
  for (auto& f : draw_->Fonts())
    if (f && f->IsName(kLoadingFont))
      return f.get();
  return nullptr;
}

void DXCanvasCL::AnimationStep() {
  const uint32_t now = GetLogicClock();
  // The interval runs from the start of one change to the start of the next, because lastChange is
  // set here and not when the fade ends.
  if (now - state_.lastChange > kChangeAfterMs) {
    state_.lastChange = now;
    state_.changing = true;
  }
  if (state_.changing) {
    if (state_.crossFade > 0)
      state_.crossFade -= 3;
    // After 85 steps of 3 the fade is over. In the same step the next background becomes the
    // current one and the alpha returns to 255, so the picture already in full view stays and no
    // jump shows.
    if (state_.crossFade <= 0) {
      state_.crossFade = 255;
      state_.changing = false;
      state_.currentBackground = state_.nextBackground;
      do
        state_.nextBackground = std::abs(Random(kBackgrounds));
      while (state_.nextBackground == state_.currentBackground && source_.random);
      if (state_.nextBackground == state_.currentBackground)
        state_.nextBackground = (state_.currentBackground + 1) % kBackgrounds;
      // Tips come in over two changes: showTips lets the next tip appear during a fade, and the
      // end of that fade makes it the current tip and lets it be drawn from then on.
      if (state_.showTips)
        state_.showCurrentTip = true;
      else if (state_.downloadSeen)
        state_.showTips = true;
      if (state_.currentTip >= 0) {
        state_.currentTip = state_.nextTip;
        state_.nextTip = PickTip();
      }
    }
  }
  // Picks once for each tip list. A result of kNoTip is not kTipNotPicked, so a list that is too
  // short is not tried again until SetLoadingTips resets the indexes.
  if (state_.currentTip == kTipNotPicked) {
    state_.currentTip = PickTip();
    if (state_.currentTip >= 0)
      state_.nextTip = PickTip();
  }
  // The text's alpha swings between 0 and 255 in steps of 3. It starts at 255 and rising, so the
  // first step reaches 258, is held at 255 and turns the direction.
  state_.pulse += state_.pulseFalling ? -3 : 3;
  if (state_.pulse >= 255 || state_.pulse <= 0) {
    state_.pulse = std::clamp(state_.pulse, 0, 255);
    state_.pulseFalling = !state_.pulseFalling;
  }
}

// Callers hold loadingMutex_, which guards the cache because both threads fill it.
ImageFileInfo DXCanvasCL::LoadingFileInfo(const std::string& file) {
  const auto it = fileInfos_.find(file);
  if (it != fileInfos_.end())
    return it->second;
  const ImageFileInfo info = GetImageInfoFromFile(file.c_str());
  if (info.width != 0 && info.height != 0) // a missing picture may still arrive
    fileInfos_.emplace(file, info);
  return info;
}

void DXCanvasCL::DrawCentredFile(CommandBuffer* b, const std::string& file, float x, float y, uint32_t colour,
                                 int32_t width) {
  const ImageFileInfo info = LoadingFileInfo(file);
  if (info.width == 0 || info.height == 0)
    return;
  // The centre comes from the whole picture even when only part is drawn, so the left edge stays
  // put as the part grows: a bar 600 wide, cut to 300, still starts 300 left of x. The centre goes
  // back to 0 afterwards because it would shift later images.
  DrawRecords::SetSpriteCenter(b, float(info.width / 2), float(info.height / 2), 0.0f);
  const int32_t w = width < 0 ? int32_t(info.width) : std::min(width, int32_t(info.width));
  DrawRecords::DrawImageFile(b, int32_t(x), int32_t(y), colour, RecordRect{0, 0, w, int32_t(info.height)},
                             file.c_str());
  DrawRecords::SetSpriteCenter(b, 0.0f, 0.0f, 0.0f);
}

void DXCanvasCL::DrawScreenLocked(float fraction, const char* text, CommandBuffer* b, IRDFont* measure,
                                  const std::string& restoreFont) {
  const int32_t lwi = GetLogicWidth(), lhi = GetLogicHeight();
  const float lw = float(lwi), lh = float(lhi);
  DrawRecords::SelectFont(b, kLoadingFont);
  // Must come before the drawing, so that the background numbers, tip indexes and alphas used
  // below belong to one step.
  AnimationStep();
  const float sx = lw / 1024.0f, sy = lh / 768.0f;
  char name[64];
  // Backgrounds: scaled to the screen; drawn at the logical centre, which
  // the scale maps back to (512, 384).
  RecordTransform(b, sx, sy);
  std::snprintf(name, sizeof name, "StartBack%d.jpg", state_.nextBackground);
  DrawCentredFile(b, StartFile(name), 512.0f, 384.0f, 0xFFFFFFFFu);
  RecordTransform(b, 1.0f, 1.0f);
  const bool tipsAvailable = state_.currentTip != kNoTip && state_.currentTip != kTipNotPicked;
  // Layers go from back to front: next background, next tip, current background, current tip. The
  // next tip is drawn at full strength and shows through as the picture above it fades. The
  // indexes fit tips_ because both change only under loadingMutex_.
  if (state_.showTips && tipsAvailable && state_.crossFade != 255 && state_.nextTip >= 0)
    DrawTipLocked(tips_[size_t(state_.nextTip)], 255, b, measure);
  RecordTransform(b, sx, sy);
  std::snprintf(name, sizeof name, "StartBack%d.jpg", state_.currentBackground);
  DrawCentredFile(b, StartFile(name), 512.0f, 384.0f, WithAlpha(state_.crossFade, 0xFFFFFF));
  RecordTransform(b, 1.0f, 1.0f);
  if (state_.showCurrentTip && state_.currentTip >= 0)
    DrawTipLocked(tips_[size_t(state_.currentTip)], state_.crossFade, b, measure);

  // The bar: its back centred at (LW/2, 0.9 LH), the bar 10 pixels higher,
  // cut at the fraction, and the effect at the end of the cut.
  const float cx = lw / 2, cy = lh * 0.9f;
  DrawCentredFile(b, StartFile("ProgressBack.tga"), cx, cy, 0xFFFFFFFFu);
  const std::string bar = StartFile("ProgressBar.jpg");
  const ImageFileInfo barInfo = LoadingFileInfo(bar);
  if (barInfo.width > 0 && barInfo.height > 0) {
    const float clamped = std::clamp(fraction, 0.0f, 1.0f);
    const int32_t part = int32_t(float(barInfo.width) * clamped);
    DrawCentredFile(b, bar, cx, cy - 10, 0xFFFFFFFFu, part);
    // A short bar gets no effect. With the back at x 512 and a bar 600 wide, a fraction of 0.5
    // cuts it at 300, its left edge is 212, and the effect is centred at 212 + 300 - 13 = 499.
    if (part > 50) {
      const float left = cx - float(barInfo.width / 2);
      DrawCentredFile(b, StartFile("ProgressEffect.tga"), left + float(part) - 13, cy - 10 - 8, 0xFFFFFFFFu);
    }
  }
  if (text && *text) {
    // Selected again because a tip drawn above leaves "system" selected.
    DrawRecords::SelectFont(b, kLoadingFont);
    DrawRecords::SetTextOutlineColour(b, 0xFF000000u);
    const int32_t x = int32_t(lw * 0.5f - 75), y = int32_t(lh * 0.9f + 30);
    DrawRecords::DrawText(b, text, uint32_t(std::strlen(text)), x, y, RecordRect{x, y, x + 500, y + 100}, 0,
                          WithAlpha(state_.pulse, 0xFF0000));
  }
  if (!restoreFont.empty())
    DrawRecords::SelectFont(b, restoreFont.c_str());
}

void DXCanvasCL::DrawTipLocked(const std::string& tip, int32_t alpha, CommandBuffer* b, IRDFont* measure) {
  const float lw = float(GetLogicWidth()), lh = float(GetLogicHeight());
  const int32_t maxWidth = int32_t(lw * 0.8f);
  auto widthOf = [&](const char* ch, size_t n) -> int32_t {
    if (!measure)
      return 0;
    // Measures one character at a time in a small terminated string, since the tip's own bytes run
    // on after it.
    char one[3] = {ch[0], n > 1 ? ch[1] : '\0', '\0'};
    return measure->GetTextWidth(one);
  };
  // Wrapping: "\n" ends a line, "\t" and "\r" are skipped, a two-byte
  // character stays whole, and a lead byte without its second byte ends the
  // text.
  std::vector<std::string> lines(1);
  int32_t lineWidth = 0;
  const size_t n = tip.size();
  for (size_t i = 0; i < n;) {
    const char c = tip[i];
    if (c == '\n') {
      lines.emplace_back();
      lineWidth = 0;
      ++i;
      continue;
    }
    if (c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    size_t len = 1;
    if (static_cast<unsigned char>(c) & 0x80) {
      if (i + 1 >= n || tip[i + 1] == '\0')
        break;
      len = 2;
    }
    const int32_t w = widthOf(tip.data() + i, len);
    // A line takes at least one character, so one wider than the limit is still placed and leaves
    // no empty line before it.
    if (lineWidth + w > maxWidth && !lines.back().empty()) {
      lines.emplace_back();
      lineWidth = 0;
    }
    lines.back().append(tip, i, len);
    lineWidth += w;
    i += len;
  }

  // At 1024 x 768 this is the box (102, 115) to (921, 576). Lines start every 20 pixels from 115
  // while y is at most 576, which gives room for 24; the rest is dropped.
  const int32_t left = int32_t(lw * 0.1f), top = int32_t(lh * 0.15f);
  const int32_t right = int32_t(lw * 0.9f), bottom = int32_t(lh * 0.75f);
  // The cap also shapes the fade: from 255 down to 220 the tip looks the same, and only below that
  // does it start to dim.
  const uint32_t colour = WithAlpha(std::min(alpha, kTipMaxAlpha), kTipColour);
  const uint32_t src[2] = {Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha};
  const uint32_t dst[2] = {Gfx::kRsDestBlend, Gfx::kBlendOne};
  // Queued images are drawn with the blending of the moment they are
  // flushed: the pictures before the tip are drawn with the usual blending,
  // the tip's lines with the additive one.
  DrawRecords::Empty(b, kOpSpriteFlush);
  DrawRecords::Words(b, kOpPushRenderState, src, 2);
  DrawRecords::Words(b, kOpPushRenderState, dst, 2);
  DrawRecords::Word(b, kOpSetFontGrow, 0);
  DrawRecords::SelectFont(b, kLoadingFont);
  int32_t y = top;
  for (const std::string& line : lines) {
    if (y > bottom)
      break;
    // An empty line records no text but still moves y, so blank lines in a tip keep their height.
    if (!line.empty())
      DrawRecords::DrawText(b, line.c_str(), uint32_t(line.size()), left, y, RecordRect{left, top, right, bottom}, 0,
                            colour);
    y += kTipLineHeight;
  }
  // The tip's lines must be flushed before the pops, or they would be drawn with the restored
  // blending. The pops run in the reverse order of the pushes.
  DrawRecords::Empty(b, kOpSpriteFlush);
  DrawRecords::Word(b, kOpPopRenderState, Gfx::kRsDestBlend);
  DrawRecords::Word(b, kOpPopRenderState, Gfx::kRsSrcBlend);
  DrawRecords::Word(b, kOpSetFontGrow, 1);
  DrawRecords::SelectFont(b, "system");
}

// ---- frame pictures -------------------------------------------------------

void DXCanvasCL::RequestFrameShot(const std::string& programPath) {
  std::lock_guard lock(shotMutex_);
  shotPath_ = programPath;
  // Remembers how many frames are queued so far: with 40 queued, buffers with serials up to 40 are
  // passed over and 41 is the first that can be saved.
  shotAfter_ = manager_ ? manager_->QueuedFrameCount() : 0;
  shotState_ = ShotState::Waiting;
}

void DXCanvasCL::ExecuteBuffer(CommandBuffer* buffer) {
  DXCanvas::ExecuteBuffer(buffer);
  if (buffer->target == 0)
    drawnFrames_.fetch_add(1, std::memory_order_relaxed);
  // A shot is of a whole frame: never a render target's buffer, nor the
  // logo fading out over the game's first screen once the scene is ready
  // (the loading screen before that is what the window shows), nor a frame
  // the game recorded before it asked (the draw thread may lag behind).
  const bool loading = buffer == loadingBuffer_.get();
  // Tested without the lock, so frames with no picture pending cost only an atomic read.
  if (shotState_.load() != ShotState::Waiting || buffer->target != 0 || (loading && IsSceneReady()))
    return;
  std::string path;
  {
    std::lock_guard lock(shotMutex_);
    // Loading frames skip the serial test. The path is copied out so that reading the pixels and
    // writing the file do not hold up a new request.
    if (!loading && buffer->serial <= shotAfter_)
      return;
    path = shotPath_;
  }
  bool saved = false;
  // The back buffer stays readable after the present: it is a framebuffer
  // of its own that the present only copies to the window.
  if (Gfx::Device* device = Device().GetDevice()) {
    std::vector<uint32_t> argb;
    const uint32_t width = device->TargetWidth(), height = device->TargetHeight();
    if (!Gfx::Failed(device->ReadPixels({0, 0, int32_t(width), int32_t(height)}, argb))) {
      // The window shows colours only: a cross-fade leaves the back buffer's
      // alpha below 255, which a picture viewer would show as washed out.
      for (uint32_t& pixel : argb)
        pixel |= 0xFF000000u;
      saved = Gfx::SaveImageFile(path, Gfx::ImageFileFormat::Png, width, height, argb.data());
    }
  }
  std::lock_guard lock(shotMutex_);
  // A request that came while this one was taken waits for the next buffer.
  if (path == shotPath_)
    shotState_ = saved ? ShotState::Saved : ShotState::Failed;
}
