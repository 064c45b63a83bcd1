// The interpreter's rules that hold without a device: corrupt buffers,
// gating, state stacks, the one-shot image effects.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/DrawRecords.h"
#include "TestTexture.h"

namespace {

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
  std::memcpy(buffer.data + 8, &lie, 4);
  DrawRecords::DrawImage(&buffer, 7, 3, 4, 0xFFFFFFFF);
  draw.Execute(buffer);
  EXPECT_TRUE(Texture()->draws.empty());
  EXPECT_EQ(draw.CorruptBuffers(), 2u);
}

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
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x7F808080, 0xFF808080, 0xFF60C0FF, 0x7F10202A}));
}

} // namespace
