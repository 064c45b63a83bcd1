#pragma once
// What the particle suites share: a canvas that records what the particle
// code asks of it (draws where they land, render states, centre, scale and
// rotation, origin, the position transform) and answers pictures of given
// sizes; and a fixture with a fresh program folder, that canvas installed
// as the process's, a fake logic clock, and writers of the particle folders.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/TestTexture.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarTestSupport.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "TestProgramFolder.h"
#include "tools/ParticleFileWriter.h"

class SizedParticleTexture : public TestTexture {
public:
  SizedParticleTexture(uint32_t id, int32_t w, int32_t h) : TestTexture(id), w_(w), h_(h) {}
  int32_t GetWidth() override { return w_; }
  int32_t GetHeight() override { return h_; }

private:
  int32_t w_, h_;
};

class ParticleCanvas : public DXCanvas {
public:
  enum class Kind { Draw, Push, Pop, Flush, Centre, ScaleRotation, Origin, Transform };
  struct Call {
    Kind kind;
    int32_t x = 0, y = 0;       // draw: where it lands (origin added); origin: the new one
    uint32_t id = 0, value = 0; // draw: picture and colour; push and pop: state and value
    int32_t frame = 0;
    float a = 0, b = 0, c = 0; // centre or scale x, y and rotation
  };

  ParticleCanvas() : DXCanvas(nullptr, 0, 800, 600, 0, 0) {}

  std::map<uint32_t, std::pair<int32_t, int32_t>> sizes; // pictures that exist
  std::vector<Call> calls;
  std::vector<uint32_t> queried; // ids asked with IsImageAvailable, in order

  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    const auto it = sizes.find(id);
    if (it == sizes.end())
      return {};
    return RDSmartPtr<ITexture>(new SizedParticleTexture(id, it->second.first, it->second.second));
  }
  int32_t IsImageAvailable(uint32_t id) override {
    queried.push_back(id);
    return sizes.count(id) ? 1 : 0;
  }
  bool DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) override {
    int32_t ox = 0, oy = 0;
    GetOrigin(&ox, &oy);
    calls.push_back({Kind::Draw, x + ox, y + oy, id, colour, frame});
    return DXCanvas::DrawImageEx(x, y, id, colour, frame);
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    calls.push_back({Kind::Push, 0, 0, state, value});
    DXCanvas::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    calls.push_back({Kind::Pop, 0, 0, state});
    DXCanvas::PopRenderState(state);
  }
  void SpriteFlush() override {
    calls.push_back({Kind::Flush});
    DXCanvas::SpriteFlush();
  }
  void SetSpriteCenter(float x, float y, float z) override {
    calls.push_back({Kind::Centre, 0, 0, 0, 0, 0, x, y, z});
    DXCanvas::SetSpriteCenter(x, y, z);
  }
  void SetScaleRotation(float sx, float sy, float angle) override {
    calls.push_back({Kind::ScaleRotation, 0, 0, 0, 0, 0, sx, sy, angle});
    DXCanvas::SetScaleRotation(sx, sy, angle);
  }
  void SetOrigin(int32_t x, int32_t y) override {
    calls.push_back({Kind::Origin, x, y});
    DXCanvas::SetOrigin(x, y);
  }
  void SetScaleEnabled(int32_t on) override {
    calls.push_back({Kind::Transform, 0, 0, 0, uint32_t(on)});
    DXCanvas::SetScaleEnabled(on);
  }

  std::vector<Call> Of(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind)
        out.push_back(c);
    return out;
  }
};

// A test with a fresh program folder (the effect library's), the recording
// canvas as the process's canvas and the logic clock at 100000 ms.
class ParticleWorld : public ::testing::Test {
protected:
  void SetUp() override {
    CoreGlobal::Instance().SetCanvas(&canvas);
    SetLogicClock(100000);
  }
  void TearDown() override {
    ParticleEffectManager::Instance().Clear();
    CoreGlobal::Instance().SetCanvas(nullptr);
  }

  // Writes Setting\ParticleEffect\<folder>\<name>.xml.
  void WriteParticleFile(const std::string& folder, const std::string& name, const std::string& xml) {
    WriteGameFile(this->folder, "Setting/ParticleEffect/" + folder + "/" + name + ".xml", xml);
  }
  void WriteEmitter(const std::string& name, const std::vector<std::string>& properties) {
    WriteParticleFile("Emitter", name, GameTools::ParticleBatchXml("Emitter", properties));
  }
  void WriteParticle(const std::string& name, const std::vector<std::string>& properties) {
    WriteParticleFile("Particle", name, GameTools::ParticleBatchXml("Particle", properties));
  }
  void WriteEffect(const std::string& file, const std::string& id, const std::vector<GameTools::EffectEntry>& entries) {
    WriteParticleFile("Effect", file, GameTools::ParticleEffectXml(id, entries));
  }
  ParticleEffectManager& Library() { return ParticleEffectManager::Instance(); }

  TestProgramFolder folder;
  ParticleCanvas canvas;
};
