#pragma once
// Each control test lays out a game folder whose "resource2" holds the
// toolkit's fixed images (gametool's gui-images writer) and the test's own
// images, reads it through a pack index, bridge and loader of its own, and
// hands the images to a recording game canvas (DXCanvasCL without a window)
// through the texture library: the controls reach them only as the game
// does, by id. The canvas's "system" font is the fixed-width test font. A
// fresh UI manager with an 800 x 600 desktop, a recording bridge and the
// logic clock at 1000 come with every test.
//
// Buckets named in Open's `heldBack` are in the packs but not yet in the
// canvas's image table (their pack "has not arrived"); Arrive installs one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/SaturatingCast.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/RecordingBridge.h"
#include "GUI/RecordingCanvas.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "TestProgramFolder.h"
#include "tools/GuiImagesWriter.h"

namespace ids = GameTools::GuiImageIds;

// A picture of one colour without transparent corners.
inline GameTools::Picture Plain(uint16_t w, uint16_t h, uint32_t argb = 0xFF808080u) {
  GameTools::Picture p;
  p.width = w;
  p.height = h;
  p.argb.assign(size_t(w) * h, argb);
  return p;
}

// One image draw read back from the records: "id @x,y" for a whole image,
// "id @x,y [left,top,right,bottom]" for a part.
struct Piece {
  uint32_t op = 0;
  uint32_t id = 0;
  int32_t x = 0, y = 0;
  RecordRect source;
  uint32_t colour = 0;
  std::string Text() const {
    char text[96];
    if (op == kOpDrawImage)
      std::snprintf(text, sizeof text, "%u @%d,%d", id, x, y);
    else
      std::snprintf(text, sizeof text, "%u @%d,%d [%d,%d,%d,%d]", id, x, y, source.left, source.top, source.right,
                    source.bottom);
    return text;
  }
};

inline std::vector<Piece> PiecesOf(const std::vector<Record>& records) {
  std::vector<Piece> out;
  for (const Record& r : records) {
    if (r.op == kOpDrawImage)
      out.push_back({r.op, r.Word(0), SaturatingInt32(r.Float(1)), SaturatingInt32(r.Float(2)), {}, r.Word(4)});
    else if (r.op == kOpDrawImagePart)
      out.push_back({r.op, r.Word(0), SaturatingInt32(r.Float(5)), SaturatingInt32(r.Float(6)),
                     RecordRect{r.Int(1), r.Int(2), r.Int(3), r.Int(4)}, r.Word(8)});
  }
  return out;
}

inline std::vector<std::string> Texts(const std::vector<Piece>& pieces) {
  std::vector<std::string> out;
  for (const Piece& p : pieces)
    out.push_back(p.Text());
  return out;
}

// "id @x,y" and "id @x,y [l,t,r,b]" as the expectations write them.
inline std::string At(uint32_t id, int32_t x, int32_t y) { return Piece{kOpDrawImage, id, x, y}.Text(); }
inline std::string Cut(uint32_t id, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b) {
  return Piece{kOpDrawImagePart, id, x, y, RecordRect{l, t, r, b}}.Text();
}

class ControlTest : public ::testing::Test {
protected:
  static constexpr int32_t kDeskWidth = 800;
  static constexpr int32_t kDeskHeight = 600;

  void SetUp() override {
    RDUIManagerCL::ResetForTest();
    RDSetGUIDataBridge(&bridge_);
    SetLogicClock(1000);
    TestFont::Widths().clear();
    InstallTextureSupport();
  }
  void TearDown() override {
    Manager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    canvas_.reset();
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
    loader_.reset();
    SetCanvasImageSupportFactory(nullptr);
    RDSetGUIDataBridge(nullptr);
  }

  // Writes the fixed images and `extra` (an extra image replaces a fixed
  // one of its id) and makes the canvas, the manager's canvas.
  void Open(const std::vector<GameTools::GuiImage>& extra = {}, const std::set<uint32_t>& heldBack = {}) {
    WriteImages(extra);
    OpenCanvas(heldBack);
  }
  void WriteImages(const std::vector<GameTools::GuiImage>& extra) {
    std::vector<GameTools::GuiImage> images = GameTools::GuiFixedImages();
    images.insert(images.end(), extra.begin(), extra.end());
    ASSERT_TRUE(GameTools::WriteGuiImageFolder(PackFolder(), images));
  }
  // The game folder's "resource2".
  std::string PackFolder() const { return folder_.Path() + "\\resource2"; }
  // Reads the pack folder as it is and makes the canvas.
  void OpenCanvas(const std::set<uint32_t>& heldBack = {}) {
    OpenPacks();
    canvas_ = std::make_unique<RecordingCanvas>(kDeskWidth, kDeskHeight, !fontLate_);
    InstallBuckets(*canvas_, heldBack);
    Manager()->SetCanvas(canvas_.get());
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(kDeskWidth, kDeskHeight));
  }
  // The index, bridge and loader over the pack folder, for the textures.
  void OpenPacks() {
    packBridge_.InitFolders(PackFolder(), nullptr);
    loader_ = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, &packBridge_);
    TextureEnvironment::SetLoader(loader_.get());
    TextureEnvironment::SetBridge(&packBridge_);
    view_ = index_.GetIndexView();
    ASSERT_TRUE(view_);
  }
  // The index's buckets into the canvas's image table, as the game does at
  // start-up, except those held back.
  void InstallBuckets(DXCanvas& canvas, const std::set<uint32_t>& heldBack = {}) {
    for (uint32_t b = 0; b < uint32_t(kResourceBucketCount); ++b)
      if (view_->counts[b] > 0 && heldBack.count(b) == 0)
        canvas.UpdataImageHashTable(b, view_->buckets[b].get(), uint32_t(view_->counts[b]));
  }
  // The pack of a held-back bucket arrives.
  void Arrive(uint32_t bucket) {
    canvas_->UpdataImageHashTable(bucket, view_->buckets[bucket].get(), uint32_t(view_->counts[bucket]));
  }

  static RDUIManagerCL* Manager() { return RDGetUIManager(); }
  static RDWnd2DBaseCL* Desktop() { return RDGetDeskTop(); }
  static bool Post(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return RDPostMessageGUI(nullptr, msg, wparam, lparam);
  }
  static bool Mouse(uint32_t msg, int32_t x, int32_t y, uintptr_t wparam = 0) {
    return Post(msg, wparam, Wnd::MakePointParam(x, y));
  }
  static void Move(int32_t x, int32_t y, bool held = false) {
    Mouse(Wnd::kMsgMouseMove, x, y, held ? Wnd::kMkLButton : 0);
  }
  static void Down(int32_t x, int32_t y) { Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton); }
  static void Up(int32_t x, int32_t y) { Mouse(Wnd::kMsgLButtonUp, x, y); }
  // Moves there, presses and releases.
  static void Click(int32_t x, int32_t y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }
  // One logic step of the interface.
  static void Step() {
    SetLogicClock(GetLogicClock() + 17);
    RDGuiUpDatedataM();
  }

  // The records of one drawing of the whole interface.
  std::vector<Record> Frame() {
    canvas_->Clear();
    canvas_->SetOrigin(0, 0);
    RDGuiRender(canvas_.get());
    return canvas_->Records();
  }
  // The image draws of one drawing of the window alone, at its place.
  std::vector<Piece> Draw(RDWndBaseCL* wnd) {
    canvas_->Clear();
    canvas_->SetOrigin(0, 0);
    wnd->RenderM(canvas_.get());
    return PiecesOf(canvas_->Records());
  }

  // Every event of these ids raised on the window, as "<window> <id>", with
  // its data.
  void Watch(RDWndBaseCL* wnd, std::initializer_list<int32_t> events) {
    for (const int32_t id : events)
      wnd->RegistEventM(id, [this, id](const EventDataD& e) {
        events_.push_back(e.sender->GetNameM() + " " + std::to_string(id));
        eventData_.push_back(e);
      });
  }
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }
  std::vector<std::string> TakeCalls() { return std::exchange(bridge_.calls, {}); }

  TestProgramFolder folder_;
  ReadPackInfo index_;
  PackDataGetBridge packBridge_{&index_};
  std::unique_ptr<ResourceLoaderManagerCL> loader_;
  std::shared_ptr<PackBucketView> view_;
  std::unique_ptr<RecordingCanvas> canvas_;
  // The canvas opens without its font (canvas_->LoadTestFont brings it).
  bool fontLate_ = false;
  RecordingBridge bridge_;
  std::vector<std::string> events_;
  std::vector<EventDataD> eventData_;
};
