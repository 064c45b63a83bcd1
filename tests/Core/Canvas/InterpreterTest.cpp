// The interpreter's rules that hold without a device: corrupt buffers,
// gating, state stacks, the one-shot image effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/DrawRecords.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/RenderStates.h"
#include "TestTexture.h"

namespace {

// Each test writes records into buffer, hands it to draw.Execute, and reads the result from the
// texture's draw list or from draw itself. Texture id 7 resolves to holder and any other id to
// null. The maker reads holder when it is called, so a test may put another texture there before
// it executes the buffer.
class InterpreterTest : public ::testing::Test {
protected:
  InterpreterTest() : draw(nullptr) {
    draw.SetTextureMaker([this](uint32_t id, bool) { return id == 7 ? holder : RDSmartPtr<ITexture>(); });
  }
  TestTexture* Texture() { return static_cast<TestTexture*>(holder.get()); }
  RDSmartPtr<ITexture> holder{new TestTexture(7)};
  CanvasDraw draw;
  CommandBuffer buffer;
};

// The image before the bad record is drawn and the one after it is not, so execution ends at the
// unknown opcode and does not skip over it. The draw list and the corrupt count both add up across
// the four runs, while the buffer is reset for each.
TEST_F(InterpreterTest, UnknownOpcodeStopsTheBufferOnly) {
  for (uint32_t bad : {8u, 27u, 37u, 0xFFFFFFFFu}) {
    buffer.Reset();
    DrawRecords::DrawImage(&buffer, 7, 1, 2, 0xFFFFFFFF);
    buffer.Write(bad, nullptr, 0);
    DrawRecords::DrawImage(&buffer, 7, 3, 4, 0xFFFFFFFF);
    draw.Execute(buffer);
  }
  // Four buffers, each drew its first image and nothing after the bad record.
  ASSERT_EQ(Texture()->draws.size(), 4u);
  for (const auto& d : Texture()->draws)
    EXPECT_EQ(d.x, 1);
  EXPECT_EQ(draw.CorruptBuffers(), 4u);
  // The next good buffer runs completely.
  buffer.Reset();
  DrawRecords::DrawImage(&buffer, 7, 3, 4, 0xFFFFFFFF);
  draw.Execute(buffer);
  EXPECT_EQ(Texture()->draws.back().x, 3);
}

// A record whose payload is too small for its opcode ends the buffer just as an unknown opcode
// does. The well-formed image at (3, 4) behind it must therefore leave no draw.
TEST_F(InterpreterTest, ShortPayloadsAreCorrupt) {
  const uint32_t two[2] = {7, 0};
  buffer.Write(kOpDrawImage, two, 8); // needs 20 bytes
  DrawRecords::DrawImage(&buffer, 7, 3, 4, 0xFFFFFFFF);
  buffer.Write(kOpDrawText, two, 8);
  draw.Execute(buffer);
  EXPECT_TRUE(Texture()->draws.empty());
  // A text record whose count exceeds its payload.
  buffer.Reset();
  DrawRecords::DrawText(&buffer, "abc", 3, 0, 0, RecordRect{}, 0, 1);
  uint32_t lie = 1000;
  // A record starts with a 4-byte opcode and a 4-byte payload length, so offset 8 is the first
  // payload word, which for text is the character count. The count now says 1000 while the payload
  // length still covers just "abc" and the fixed words.
  std::memcpy(buffer.data + 8, &lie, 4);
  DrawRecords::DrawImage(&buffer, 7, 3, 4, 0xFFFFFFFF);
  draw.Execute(buffer);
  EXPECT_TRUE(Texture()->draws.empty());
  // One for each Execute: the short image record and the overlong text count.
  EXPECT_EQ(draw.CorruptBuffers(), 2u);
}

// No surfaces are set in this test, so the target cannot be begun. The image at (1, 1) falls
// inside the missing target and the one at (2, 2) after its end, and neither is drawn. The end
// record does make the target good again, which is why TargetOk is 1 while FrameOpen is still 0.
TEST_F(InterpreterTest, MissingTargetBlanksUpToItsEnd) {
  DrawRecords::BeginTarget(&buffer, 2000000005, 0, CanvasRect{0, 0, 10, 10});
  DrawRecords::DrawImage(&buffer, 7, 1, 1, 0xFFFFFFFF);
  DrawRecords::EndTarget(&buffer, 2000000005);
  DrawRecords::DrawImage(&buffer, 7, 2, 2, 0xFFFFFFFF);
  draw.Execute(buffer);
  // The frame stays closed after the missing target: only record 12 ran.
  EXPECT_TRUE(Texture()->draws.empty());
  EXPECT_EQ(draw.TargetOk(), 1);
  EXPECT_EQ(draw.FrameOpen(), 0);
  // Every buffer starts open again (target buffers carry no record 19).
  buffer.Reset();
  DrawRecords::DrawImage(&buffer, 7, 3, 3, 0xFFFFFFFF);
  draw.Execute(buffer);
  ASSERT_EQ(Texture()->draws.size(), 1u);
}

TEST_F(InterpreterTest, PointsAtTheEndsOfTheIntRangeStayThere) {
  // A picture sent off the screen (under a scale near 0) records the int
  // range's ends as floats, which round past them.
  const RecordRect part{0, 0, 4, 4};
  // float(INT32_MAX) rounds up to 2147483648, one more than an int32_t can hold, and converting
  // such a float to an integer is undefined in C++. The interpreter has to clamp before it
  // converts. The other rows go further out, up to the infinities.
  const float ends[][2] = {{float(INT32_MAX), float(INT32_MIN)},
                           {3e9f, -3e9f},
                           {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}};
  // Each pair is recorded twice, as a whole image at (high, low) and as an image part at (low,
  // high), so both record kinds meet both ends on both axes.
  for (const auto& end : ends) {
    DrawRecords::DrawImage(&buffer, 7, end[0], end[1], 0xFFFFFFFF);
    DrawRecords::DrawImagePart(&buffer, 7, part, end[1], end[0], 0xFFFFFFFF);
  }
  draw.Execute(buffer);
  ASSERT_EQ(Texture()->draws.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Even entries come from the whole images and odd ones from the parts, whose coordinates were
    // swapped.
    const bool whole = i % 2 == 0;
    EXPECT_EQ(Texture()->draws[i].x, whole ? INT32_MAX : INT32_MIN);
    EXPECT_EQ(Texture()->draws[i].y, whole ? INT32_MIN : INT32_MAX);
  }
}

// Half alpha applies to the next draw and is then used up: alpha 0xFF becomes 0x7F for the first
// image and the second keeps 0xFF. Glow turns one image record into two draws, first in the given
// colour, then in a dimmer one.
TEST_F(InterpreterTest, OneShotEffects) {
  DrawRecords::Word(&buffer, kOpHalfAlphaNext, 7);
  DrawRecords::DrawImage(&buffer, 7, 0, 0, 0xFF808080);
  DrawRecords::DrawImage(&buffer, 7, 0, 0, 0xFF808080);
  const uint32_t glow[4] = {7, 0, 0, 0};
  DrawRecords::Words(&buffer, kOpGlowNext, glow, 4);
  DrawRecords::DrawImage(&buffer, 7, 0, 0, 0xFF60C0FF);
  draw.Execute(buffer);
  std::vector<uint32_t> colours;
  for (const auto& d : Texture()->draws)
    colours.push_back(d.colour);
  // In the last colour alpha is halved and the channels are a sixth of the given ones, rounded
  // down: 0x60 (96) gives 0x10 (16), 0xC0 (192) gives 0x20 (32) and 0xFF (255) gives 0x2A (42).
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x7F808080, 0xFF808080, 0xFF60C0FF, 0x7F10202A}));
}

// The interpreter on a device that keeps render states but draws nothing.
class InterpreterOnDeviceTest : public InterpreterTest {
protected:
  InterpreterOnDeviceTest() : device(Gfx::Device::CreateOffline(Gfx::PresentParams{})) {
    draw.SetDevice(device.get(), nullptr, nullptr);
  }
  // The device belongs to this class and is destroyed before the base's draw, so draw has to let
  // go of its pointer first.
  ~InterpreterOnDeviceTest() override { draw.SetDevice(nullptr, nullptr, nullptr); }
  uint32_t State(uint32_t state) const { return device->GetRenderState(state); }
  std::unique_ptr<Gfx::Device> device;
};

// With 6 set beforehand, pushing 2 and then 5 leaves 5 in force. The pops give 2, then 6, and a
// third pop with nothing left to undo stays at 6. The pushes and pops sit in separate buffers, so
// the saved values must outlive a single Execute.
TEST_F(InterpreterOnDeviceTest, RenderStatePopsReturnToTheValueBeforeTheFirstPush) {
  device->SetRenderState(Gfx::kRsSrcBlend, 6);
  const uint32_t push2[2] = {Gfx::kRsSrcBlend, 2}, push5[2] = {Gfx::kRsSrcBlend, 5};
  DrawRecords::Words(&buffer, kOpPushRenderState, push2, 2);
  DrawRecords::Words(&buffer, kOpPushRenderState, push5, 2);
  draw.Execute(buffer);
  EXPECT_EQ(State(Gfx::kRsSrcBlend), 5u);
  const std::vector<uint32_t> afterPops = {2, 6, 6};
  for (uint32_t expected : afterPops) {
    buffer.Reset();
    DrawRecords::Word(&buffer, kOpPopRenderState, Gfx::kRsSrcBlend);
    draw.Execute(buffer);
    EXPECT_EQ(State(Gfx::kRsSrcBlend), expected);
  }
  // Record 16 sets alpha test and alpha blending together.
  buffer.Reset();
  DrawRecords::Word(&buffer, kOpSetAlphaBlend, 0);
  draw.Execute(buffer);
  EXPECT_EQ(State(Gfx::kRsAlphaTestEnable), 0u);
  EXPECT_EQ(State(Gfx::kRsAlphaBlendEnable), 0u);
}

// The glow draws twice with additive blending, then the blending of before.
TEST_F(InterpreterOnDeviceTest, GlowDrawsAdditivelyAndRestoresTheBlending) {
  // Notes the blend factors in force at the moment of each draw, since after Execute they have
  // already been put back.
  struct StateTexture : TestTexture {
    explicit StateTexture(const Gfx::Device& d) : TestTexture(7), device(d) {}
    bool Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) override {
      blends.push_back({device.GetRenderState(Gfx::kRsSrcBlend), device.GetRenderState(Gfx::kRsDestBlend)});
      return TestTexture::Draw(x, y, colour, frame);
    }
    const Gfx::Device& device;
    std::vector<std::pair<uint32_t, uint32_t>> blends;
  };
  // Must come before Execute: the texture maker then hands out this texture for id 7.
  holder = new StateTexture(*device);
  device->SetRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
  device->SetRenderState(Gfx::kRsDestBlend, Gfx::kBlendInvSrcAlpha);
  const uint32_t glow[4] = {7, 0, 0, 0};
  DrawRecords::Words(&buffer, kOpGlowNext, glow, 4);
  DrawRecords::DrawImage(&buffer, 7, 0, 0, 0xFF60C0FF);
  DrawRecords::DrawImage(&buffer, 7, 0, 0, 0xFF60C0FF);
  draw.Execute(buffer);
  auto* t = static_cast<StateTexture*>(holder.get());
  const std::pair<uint32_t, uint32_t> additive{Gfx::kBlendOne, Gfx::kBlendOne},
      normal{Gfx::kBlendSrcAlpha, Gfx::kBlendInvSrcAlpha};
  // The first image record yields the two additive draws. The second yields one draw with the
  // earlier factors, so the glow does not carry over.
  EXPECT_EQ(t->blends, (std::vector<std::pair<uint32_t, uint32_t>>{additive, additive, normal}));
  EXPECT_EQ(State(Gfx::kRsSrcBlend), Gfx::kBlendSrcAlpha);
  EXPECT_EQ(State(Gfx::kRsDestBlend), Gfx::kBlendInvSrcAlpha);
}

// Record 34 saves only run-time surfaces.
TEST_F(InterpreterTest, SaveSurfaceWritesOnlyRunTimeSurfaces) {
  struct SavingTexture : TestTexture {
    bool SaveAsTGA(const char* path) override {
      saved.push_back(path);
      return true;
    }
    std::vector<std::string> saved;
  };
  // Answers every id with the same texture. A save for a wrong id would therefore reach the
  // texture and show up in saved, so it is the interpreter that must turn such ids away.
  struct Surfaces : DrawSurfaces {
    void Create(int32_t, int32_t, uint32_t, uint32_t) override {}
    void Release(uint32_t) override {}
    RDSmartPtr<ITexture> Texture(uint32_t) override { return texture; }
    bool BeginRender(uint32_t, uint32_t, const CanvasRect&) override { return true; }
    void EndRender(uint32_t) override {}
    RDSmartPtr<ITexture> texture{new SavingTexture};
  } surfaces;
  draw.SetSurfaces(&surfaces);
  // The ids are one just below 2000000000, an ordinary image id, and one above that bound. Only
  // the last may be saved.
  DrawRecords::SaveSurface(&buffer, 1999999999, "below.tga", "");
  DrawRecords::SaveSurface(&buffer, 7, "image.tga", "");
  DrawRecords::SaveSurface(&buffer, 2000000001, "shot.tga", "not read");
  draw.Execute(buffer);
  // surfaces is local to this test while draw belongs to the fixture, so the pointer is taken back
  // before it dangles.
  draw.SetSurfaces(nullptr);
  EXPECT_EQ(static_cast<SavingTexture*>(surfaces.texture.get())->saved, std::vector<std::string>{"shot.tga"});
}

// Frames open with record 19 and end with record 29 only while the frame is
// open; a closed frame still takes records that draw nothing.
TEST_F(InterpreterTest, ClosedFrameSkipsDrawingButNotState) {
  DrawRecords::BeginTarget(&buffer, 2000000005, 0, CanvasRect{}); // no such surface: frame closed
  DrawRecords::EndTarget(&buffer, 2000000005);
  DrawRecords::SetTextOutlineColour(&buffer, 0xFF123456);
  const uint32_t begin[2] = {1, 0};
  // A begin-frame record does not reopen a frame that a missing target has closed; the image after
  // it stays undrawn. The outline colour recorded in the same closed frame is still taken.
  DrawRecords::Words(&buffer, kOpBeginFrame, begin, 2);
  DrawRecords::DrawImage(&buffer, 7, 1, 1, 0xFFFFFFFF);
  draw.Execute(buffer);
  EXPECT_EQ(draw.OutlineColour(), 0xFF123456u);
  EXPECT_EQ(draw.FrameOpen(), 0);
  EXPECT_TRUE(Texture()->draws.empty());
}

// LightKeyframes returns one table shared by the whole process, so the test empties it at the
// start and again at the end to keep its entries from other tests. With an empty table the lookup
// reports failure.
TEST(LightKeyframeTest, LookupIsExactInterpolatedOrTheFirstEntry) {
  auto& table = LightKeyframes();
  LightKeyframe out;
  table.clear();
  EXPECT_FALSE(LookupLightKeyframe(5, &out));
  // Sets one value in light and its negative in modifyB, so the checks see that fields far apart
  // in the entry are interpolated alike.
  auto key = [](int32_t k, float v) {
    LightKeyframe e;
    e.key = k;
    e.light[0] = v;
    e.modifyB[2] = -v;
    return e;
  };
  table = {key(10, 1.0f), key(20, 3.0f), key(40, 7.0f)};
  // gotKey is the key the result carries: the requested one for an exact or interpolated hit, the
  // first entry's own key when the request lies outside the table.
  struct Case {
    int32_t key;
    int32_t gotKey;
    float light;
  };
  const Case cases[] = {
      {20, 20, 3.0f}, // exact
      {15, 15, 2.0f}, // between 10 and 20
      {30, 30, 5.0f}, // between 20 and 40
      {5, 10, 1.0f},  // before the first: the first entry
      {40, 40, 7.0f}, // the last, exactly
      {41, 10, 1.0f}, // after the last: the first entry
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LookupLightKeyframe(c.key, &out)) << c.key;
    EXPECT_EQ(out.key, c.gotKey) << c.key;
    EXPECT_FLOAT_EQ(out.light[0], c.light) << c.key;
    EXPECT_FLOAT_EQ(out.modifyB[2], -c.light) << c.key;
  }
  table.clear();
}

// Record 33 asks for the day-light shader only while day light is on and a
// keyframe exists.
TEST_F(InterpreterTest, DayLightNeedsTheFlagAndAKeyframe) {
  std::vector<uint32_t> asked;
  // The lookup returns no shader; the test watches just whether it was asked, and for which kind.
  draw.SetShaderLookup([&asked](uint32_t kind) -> Gfx::PixelShader* {
    asked.push_back(kind);
    return nullptr;
  });
  ClientStateCL& state = ClientStateCL::Instance();
  LightKeyframes().clear();
  DrawRecords::Empty(&buffer, kOpApplyDayLight);
  // The buffer is not reset in this test, so each Execute replays the same single record under
  // changed conditions: first no keyframe, then a keyframe with the flag off, then both.
  draw.Execute(buffer);
  EXPECT_TRUE(asked.empty());
  LightKeyframes().push_back(LightKeyframe{});
  state.dayLight = 0;
  draw.Execute(buffer);
  EXPECT_TRUE(asked.empty());
  state.dayLight = 1;
  draw.Execute(buffer);
  // asked gathers over all three runs, so a single entry also proves that the first two asked for
  // nothing.
  EXPECT_EQ(asked, std::vector<uint32_t>{0});
  LightKeyframes().clear();
}

} // namespace
