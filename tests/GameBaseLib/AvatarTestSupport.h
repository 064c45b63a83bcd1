#pragma once
// What the avatar suites share: a recording canvas (the game's canvas without
// a window: it records commands as usual and keeps a log of the calls an
// avatar makes, with a set of picture ids that "exist"), the fake avatar
// settings and weapon-glow sources, and a fixture that gives every test a
// fresh program folder, a loader without packs and fresh part ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/TestTexture.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "TestProgramFolder.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/ResContainerWriter.h"

// A picture of the recording canvas: its size, and the opaque rectangle its
// pixel test answers (picture coordinates, right and bottom excluded).
struct FakePicture {
  int32_t width = 64;
  int32_t height = 64;
  CanvasRect opaque{0, 0, 64, 64};
};

class FakePartTexture : public TestTexture {
public:
  FakePartTexture(uint32_t id, const FakePicture& picture) : TestTexture(id), picture_(picture) {}
  int32_t GetWidth() override { return picture_.width; }
  int32_t GetHeight() override { return picture_.height; }
  // The rectangle test.
  bool IsPointIn(int32_t x, int32_t y) override {
    return x >= 0 && y >= 0 && x < picture_.width && y < picture_.height;
  }
  // The pixel test.
  bool HitTest(int32_t x, int32_t y) override {
    return IsPointIn(x, y) && x >= picture_.opaque.left && x < picture_.opaque.right && y >= picture_.opaque.top &&
           y < picture_.opaque.bottom;
  }

private:
  FakePicture picture_;
};

class RecordingCanvas : public DXCanvas {
public:
  enum class Kind { Draw, Flush, Push, Pop, Scale, Request };
  struct Call {
    Kind kind;
    int32_t x = 0, y = 0;
    uint32_t id = 0;            // picture id (draw), state (push, pop), picture id (request)
    uint32_t value = 0;         // colour (draw), value (push)
    float sx = 1.0f, sy = 1.0f; // the canvas's scale (draw), the new scale (scale)
  };

  RecordingCanvas() : DXCanvas(nullptr, 0, 800, 600, 0, 0) {}

  // Picture ids that exist; the rest are missing.
  std::unordered_set<uint32_t> available;
  // Sizes and opaque areas of particular pictures (others are 64 x 64, all
  // opaque).
  std::map<uint32_t, FakePicture> pictures;
  std::vector<Call> calls;
  std::vector<uint32_t> queried; // ids asked with IsImageAvailable, in order

  void AddFrames(uint32_t part, int action, int direction, std::initializer_list<int> frames) {
    for (int f : frames)
      available.insert(part * 100000u + uint32_t(action) * 1000u + uint32_t(direction) * 100u + uint32_t(f));
  }
  void AddRange(uint32_t part, int action, int frames) {
    for (int d = 0; d < 8; ++d)
      for (int f = 0; f < frames; ++f)
        available.insert(part * 100000u + uint32_t(action) * 1000u + uint32_t(d) * 100u + uint32_t(f));
  }

  int32_t IsImageAvailable(uint32_t id) override {
    queried.push_back(id);
    return available.count(id) ? 1 : 0;
  }
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    if (!available.count(id))
      return {};
    const auto it = pictures.find(id);
    return RDSmartPtr<ITexture>(new FakePartTexture(id, it == pictures.end() ? FakePicture{} : it->second));
  }
  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override {
    calls.push_back({Kind::Draw, x, y, texture ? texture->GetId() : 0, colour, GetScaleX(), GetScaleY()});
    return DXCanvas::DrawTexture(x, y, texture, colour, frame);
  }
  void SpriteFlush() override {
    calls.push_back({Kind::Flush});
    DXCanvas::SpriteFlush();
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    calls.push_back({Kind::Push, 0, 0, state, value});
    DXCanvas::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    calls.push_back({Kind::Pop, 0, 0, state});
    DXCanvas::PopRenderState(state);
  }
  void SetScale(float sx, float sy) override {
    calls.push_back({Kind::Scale, 0, 0, 0, 0, sx, sy});
    DXCanvas::SetScale(sx, sy);
  }
  void RequestImagePack(uint32_t id) override { calls.push_back({Kind::Request, 0, 0, id}); }

  std::vector<Call> Of(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind)
        out.push_back(c);
    return out;
  }
  std::vector<uint32_t> DrawnIds() const {
    std::vector<uint32_t> out;
    for (const Call& c : calls)
      if (c.kind == Kind::Draw)
        out.push_back(c.id);
    return out;
  }
};

class FakeAvatarSettings : public IAvatarSettingSource {
public:
  std::map<int32_t, std::vector<int32_t>> lists;
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override {
    const auto it = lists.find(key);
    return it == lists.end() ? nullptr : &it->second;
  }
};

// An effect that knows its name and counts the effects alive.
class FakeEffect : public RDSmartPointBaseCL {
public:
  FakeEffect(std::string name, int* live) : name(std::move(name)), live_(live) { ++*live_; }
  ~FakeEffect() override { --*live_; }
  const std::string name;

private:
  int* live_;
};

class FakeGlowSource : public IWeaponGlowSource {
public:
  std::map<int32_t, WeaponGlowRecord> rows;
  std::set<std::string> effects; // names the effect library knows
  int live = 0;

  const WeaponGlowRecord* FindGlow(int32_t key) override {
    const auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
  }
  RDSmartPtr<RDSmartPointBaseCL> CreateEffect(const std::string& name) override {
    if (!effects.count(name))
      return {};
    return RDSmartPtr<RDSmartPointBaseCL>(new FakeEffect(name, &live));
  }
};

inline std::string EffectName(const RDSmartPtr<RDSmartPointBaseCL>& effect) {
  const auto* e = dynamic_cast<const FakeEffect*>(effect.get());
  return e ? e->name : std::string();
}

// Writes a text file below the test's program folder (relative path with
// forward slashes); answers its program path.
inline std::string WriteGameFile(const TestProgramFolder& folder, const std::string& relative,
                                 const std::string& text) {
  const std::filesystem::path p = folder.System(relative);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  std::string program = folder.Path() + "\\" + relative;
  for (char& c : program)
    if (c == '/')
      c = '\\';
  return program;
}

// A pack record of a picture that is never decoded: the header alone counts.
inline GameTools::ImageRecordData HeaderOnlyImage(uint32_t id, uint16_t width, uint16_t storedWidth,
                                                  uint16_t storedHeight, int16_t offsetX, int16_t offsetY) {
  GameTools::ImageRecordData d;
  d.fields.id = id;
  d.fields.format = 21;
  d.fields.width = width;
  d.fields.height = width;
  d.fields.storedWidth = storedWidth;
  d.fields.storedHeight = storedHeight;
  d.fields.offsetX = offsetX;
  d.fields.offsetY = offsetY;
  const std::vector<uint8_t> raw(16, 0);
  d.stored = GameTools::EncodeImageData(d.fields, GameTools::BlockCompression::Stored, raw);
  return d;
}

// Writes one pack per number into a resource folder below the program
// folder; answers the folder's program path (empty on failure).
inline std::string WritePackFolder(const TestProgramFolder& folder, const std::string& name,
                                   const std::map<uint32_t, std::vector<GameTools::ImageRecordData>>& packs) {
  std::vector<GameTools::ContainerPack> built;
  for (const auto& [number, images] : packs) {
    GameTools::MpkWriter pack(1);
    for (const GameTools::ImageRecordData& image : images)
      pack.AddRecord(image.fields.id, GameTools::EncodePackRecord(image.fields), pack.AddData(image.stored));
    built.push_back({number, pack.Build()});
  }
  const std::string dir = folder.Path() + "\\" + name;
  return GameTools::WriteResourceFolder(dir, built).empty() ? std::string() : dir;
}

// A test with a fresh program folder, a pack index and loader of its own
// (loose-file mode: no pack records), the fake sources installed and a
// recording canvas.
class AvatarWorld : public ::testing::Test {
protected:
  AvatarWorld() { loader.SetPackMode(0); }
  void SetUp() override {
    TextureEnvironment::SetLoader(&loader);
    TextureEnvironment::SetBridge(&bridge);
    InstallAvatarServices({&settings, &glows});
  }
  void TearDown() override {
    InstallAvatarServices({});
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
  }

  // The frame index and the action table live for the process: every test
  // takes part ids no other test used. Ids from 6000 lie in the avatar image
  // classes.
  static uint32_t FreshPartId() {
    static uint32_t next = 6000;
    return next++;
  }
  // Promises frames per action for the part in the process's action table.
  void Promise(uint32_t part, std::initializer_list<std::pair<int, int>> actionFrames) {
    std::string xml = "<AvatarParts>\n";
    for (const auto& [action, frames] : actionFrames)
      xml += "  <Part ID=\"" + std::to_string(part * 10 + 3) + "\" Action=\"" + std::to_string(action) +
             "\" FrameNumber=\"" + std::to_string(frames) + "\"/>\n";
    xml += "</AvatarParts>\n";
    const std::string path = WriteGameFile(folder, "resource2/AvatarPartData.xml", xml);
    ASSERT_TRUE(AvatarDrawOrder::LoadActionTable(path));
  }

  TestProgramFolder folder;
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL loader{1u << 20, 1u << 20, &bridge};
  FakeAvatarSettings settings;
  FakeGlowSource glows;
  RecordingCanvas canvas;
};
