// Byte layout of the draw records as the canvas writes them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/GrowBuffer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds a copy of the payload, so it stays valid after the buffer is reset or grows.
struct Rec {
  uint32_t op;
  Bytes payload;
};

// Splits a buffer into its records and checks its bookkeeping on the way: the reader must end
// without an error, exactly at the written length, and after as many records as the buffer
// counted. These are EXPECTs because gtest's ASSERT macros can't be used in a function that
// returns a value.
std::vector<Rec> Records(const CommandBuffer& b) {
  std::vector<Rec> out;
  CommandReader r(b);
  uint32_t op, n;
  const uint8_t* p;
  while (r.Next(&op, &p, &n))
    out.push_back({op, Bytes(p, p + n)});
  EXPECT_FALSE(r.Malformed());
  EXPECT_EQ(r.Offset(), b.length);
  EXPECT_EQ(out.size(), size_t(b.count));
  return out;
}

// Little-endian words, then optional trailing bytes.
Bytes W(std::initializer_list<uint32_t> words, const Bytes& tail = {}) {
  Bytes b;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i)
      b.push_back(uint8_t(w >> (8 * i)));
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}
// Gives the bit pattern of a float as a word for W. Passing the float itself would convert its
// value, turning 2.0f into 2 and not 0x40000000.
uint32_t F(float f) { return std::bit_cast<uint32_t>(f); }
// The terminating zero is part of the payload, hence the + 1.
Bytes T(const char* s) { return Bytes(s, s + std::strlen(s) + 1); }

class RecordingCanvas : public ::testing::Test {
protected:
  RecordingCanvas() : canvas(nullptr, 0, 800, 600, 0, 0) {}
  // Asks the manager anew on each call, so a test always looks at the buffer that is current at
  // that moment.
  CommandBuffer& Buf() { return *canvas.GetCommandBufferManager()->CurrentBuffer(); }
  DXCanvas canvas;
};

// Compares whole payloads, so field order counts as much as the values. Text without a box gets a
// rectangle 3000 wide and 100 high from its position: DrawText at (3, 4) records right 3003 and
// bottom 104. The text cases also expect a sprite flush straight after the text record.
TEST_F(RecordingCanvas, OperationsWriteExactRecords) {
  struct Case {
    const char* what;
    std::function<void(DXCanvas&)> call;
    std::vector<Rec> expected;
  };
  const std::vector<Case> cases = {
      {"DrawText", [](DXCanvas& c) { c.DrawText(3, 4, "abcde", 0xFF102030); },
       {{kOpDrawText, W({5, 3, 4, 3, 4, 3003, 104, 0, 0xFF102030}, T("abcde"))}, {kOpSpriteFlush, {}}}},
      {"DrawTextRect", [](DXCanvas& c) {
         // The box lends just its size: 120 - 20 = 100 wide and 40 - 10 = 30 high. Placed at (1,
         // 2), that gives the recorded right edge 101 and bottom edge 32.
         CanvasRect box{10, 20, 40, 120}; // top, left, bottom, right
         c.DrawTextRect(1, 2, &box, "x", 7, 0x25);
       },
       {{kOpDrawText, W({1, 1, 2, 1, 2, 101, 32, 0x25, 7}, T("x"))}, {kOpSpriteFlush, {}}}},
      {"DrawTextWide", [](DXCanvas& c) {
         // 0xB0A1 has two different bytes, so the expected tail shows the order: A1 first, then
         // B0. A zero unit closes the text.
         const uint16_t u[5] = {0x41, 0xB0A1, 0x42, 0x43, 0x44};
         c.DrawTextWide(6, 5, 0, 0, u, 1);
       },
       {{kOpDrawTextWide,
         W({5, 0, 0, 0, 0, 3000, 100, 0, 1}, {0x41, 0, 0xA1, 0xB0, 0x42, 0, 0x43, 0, 0x44, 0, 0, 0})},
        {kOpSpriteFlush, {}}}},
      {"FillRectYX", [](DXCanvas& c) { c.FillRectYX(10, 20, 30, 40, 0x80FF0000); },
       {{kOpFillRect, W({20, 10, 40, 30, 0x80FF0000})}}},
      {"FillRect with origin", [](DXCanvas& c) {
         // The origin is added while recording, so the record already holds final coordinates: 1 +
         // 100 = 101 and 2 + 200 = 202.
         c.SetOrigin(100, 200);
         c.FillRect(1, 2, 3, 4, 5);
       },
       {{kOpFillRect, W({101, 202, 103, 204, 5})}}},
      {"DrawRect", [](DXCanvas& c) { c.DrawRect(10, 20, 30, 40, 9); },
       {{kOpDrawLine, W({20, 10, 40, 10, 9})},
        {kOpDrawLine, W({40, 10, 40, 30, 9})},
        {kOpDrawLine, W({40, 30, 20, 30, 9})},
        {kOpDrawLine, W({20, 30, 20, 10, 9})}}},
      {"BeginFrame, states, EndFrame", [](DXCanvas& c) {
         c.BeginFrame(1, 0xFF000000);
         c.PushRenderState(19, 2);
         c.PopRenderState(19);
         c.SetAlphaBlend(1);
         c.SpriteBegin();
         c.SpriteFlush();
         c.SpriteEnd();
         c.EndFrame();
       },
       {{kOpBeginFrame, W({1, 0xFF000000})},
        {kOpPushRenderState, W({19, 2})},
        {kOpPopRenderState, W({19})},
        {kOpSetAlphaBlend, W({1})},
        {kOpSpriteBegin, {}},
        {kOpSpriteFlush, {}},
        {kOpSpriteEnd, {}},
        {kOpEndFrame, {}}}},
      {"SetScale (2, 3) as a row-vector matrix", [](DXCanvas& c) { c.SetScale(2.0f, 3.0f); },
       {{kOpSetTransform, W({F(2), 0, 0, 0, 0, F(3), 0, 0, 0, 0, F(1), 0, 0, 0, 0, F(1)})}}},
      {"SetSpriteCenter", [](DXCanvas& c) { c.SetSpriteCenter(1.5f, 2.0f, 0.0f); },
       {{kOpSetSpriteCenter, W({F(1.5f), F(2.0f), 0})}}},
      {"shader records", [](DXCanvas& c) {
         c.SetPixelShader(nullptr);
         c.SetShaderFloat("k", 0.5f);
         // In the record the values come first and the parameter name follows with its zero.
         const float v[4] = {1, 2, 3, 4};
         c.SetShaderVector("vv", v);
         c.ApplyDayLight();
       },
       {{kOpSetPixelShader, W({6})},
        {kOpSetShaderFloat, W({F(0.5f)}, T("k"))},
        {kOpSetShaderVector, W({F(1), F(2), F(3), F(4)}, T("vv"))},
        {kOpApplyDayLight, {}}}},
      {"SaveSurface", [](DXCanvas& c) { c.SaveSurface(2000000001, "a.tga", ""); },
       {{kOpSaveSurface, W({2000000001}, {'a', '.', 't', 'g', 'a', 0, 0})}}},
      {"DrawImageFileRect", [](DXCanvas& c) { c.DrawImageFileRect(5, 6, 7, RecordRect{1, 2, 3, 4}, "p"); },
       {{kOpDrawImageFile, W({5, 6, 7, 1, 2, 3, 4, 0}, T("p"))}}},
      {"small words", [](DXCanvas& c) {
         c.SetTextOutlineColour(0xFF00FF00);
         c.SetAsyncTextureLoad(1);
         c.SetFontGrow(0);
         c.SetFontSpacing(3);
       },
       {{kOpSetTextOutlineColour, W({0xFF00FF00})},
        {kOpSetAsyncTextureLoad, W({1})},
        {kOpSetFontGrow, W({0})},
        {kOpSetFontSpacing, W({3})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new canvas for each case keeps an origin or a pending flush of one case out of the next.
    DXCanvas fresh(nullptr, 0, 800, 600, 0, 0);
    c.call(fresh);
    const std::vector<Rec> got = Records(*fresh.GetCommandBufferManager()->CurrentBuffer());
    // Must hold before the loop, which indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].op, c.expected[i].op) << "record " << i;
      EXPECT_EQ(got[i].payload, c.expected[i].payload) << "record " << i;
    }
  }
}

// With the factors 2 and 3 and a quarter turn the order shows in the matrix: scaling first would
// take (1, 0) to (2, 0) and then (0, 2), so the first row would hold 2 where 3 is expected.
TEST_F(RecordingCanvas, RotationIsAppliedBeforeScale) {
  canvas.SetScaleRotation(2.0f, 3.0f, std::numbers::pi_v<float> / 2);
  const auto r = Records(Buf());
  ASSERT_EQ(r.size(), 1u);
  ASSERT_EQ(r[0].payload.size(), 64u);
  float m[16];
  std::memcpy(m, r[0].payload.data(), 64);
  // Row vectors: (1, 0) turns to (0, 1), then scales to (0, 3).
  const float expected[16] = {0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Compared with a tolerance, since the float nearest to pi / 2 does not give a cosine of exactly
  // 0.
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(m[i], expected[i], 1e-5f) << i;
}

TEST_F(RecordingCanvas, TextRecordSizesAndSpriteFlush) {
  canvas.DrawText(0, 0, "abcde", 1);
  const uint16_t u[5] = {1, 2, 3, 4, 5};
  canvas.DrawTextWide(5, 5, 0, 0, u, 1);
  auto r = Records(Buf());
  // Each text is followed by the flush its draw made due.
  ASSERT_EQ(r.size(), 4u);
  // Nine words make 36 bytes, and "abcde" with its zero adds 6.
  EXPECT_EQ(r[0].payload.size(), 42u);
  EXPECT_EQ(r[1].op, kOpSpriteFlush);
  // The same 36 bytes, then five 2-byte units and a zero unit, 12 bytes.
  EXPECT_EQ(r[2].payload.size(), 48u);
  // Each record adds an 8-byte header to its payload, so the texts take 50 and 56 bytes and a
  // flush, which has no payload, takes 8.
  EXPECT_EQ(Buf().length, 50u + 8u + 56u + 8u);

  // Empty texts write no text record but still count as a draw.
  Buf().Reset();
  canvas.DrawText(0, 0, "", 1);
  canvas.DrawTextWide(0, 0, 0, 0, u, 1);
  r = Records(Buf());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].op, kOpSpriteFlush);
  EXPECT_EQ(r[1].op, kOpSpriteFlush);

  // Nothing drawn since the last flush: no record.
  Buf().Reset();
  canvas.SpriteFlush();
  EXPECT_EQ(Buf().count, 0);
}

// A batch of fills writes what FillRect writes for each in turn: the origin
// added and clamped, every record counted, the flush made due; a batch
// longer than one reservation slice included.
TEST_F(RecordingCanvas, FillRectsWritesFillRectsRecords) {
  struct Case {
    const char* what;
    int32_t originX, originY;
    size_t count;
  };
  const Case cases[] = {
      {"none", 0, 0, 0},
      {"one at an origin", 100, -200, 1},
      {"clamped at the edges", INT32_MAX, INT32_MIN, 7},
      {"more than a slice", 3, 5, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CanvasFill> fills(c.count);
    // A fixed seed makes the fills the same on every run. The unsigned arithmetic wraps by
    // definition, so the large products are harmless.
    uint32_t r = 12345;
    // The full-range values used for left and bottom leave the int range once an extreme origin is
    // added, which brings the clamp into play: any positive left plus INT32_MAX must stay
    // INT32_MAX.
    const auto next = [&r] { return r = r * 1103515245u + 12345u; };
    for (CanvasFill& f : fills)
      f = {int32_t(next()), int32_t(next() % 600), int32_t(next() % 800), int32_t(next()), next()};
    DXCanvas one(nullptr, 0, 800, 600, 0, 0);
    DXCanvas batch(nullptr, 0, 800, 600, 0, 0);
    for (DXCanvas* canvas : {&one, &batch})
      canvas->SetOrigin(c.originX, c.originY);
    for (const CanvasFill& f : fills)
      one.FillRect(f.left, f.top, f.right, f.bottom, f.colour);
    // A fill record is 28 bytes, so the 9000 fills take 252000 bytes and the buffer also has to
    // grow beyond its first 65536 during the batch.
    batch.FillRects(fills);
    // A fill just makes a flush due; this call writes it. If the batch failed to mark it, its
    // buffer would end up one record short of the other.
    one.SpriteFlush();
    batch.SpriteFlush();
    const CommandBuffer& a = *one.GetCommandBufferManager()->CurrentBuffer();
    const CommandBuffer& b = *batch.GetCommandBufferManager()->CurrentBuffer();
    // Count and length are settled first, so that memcmp reads no further than what both buffers
    // hold.
    ASSERT_EQ(b.count, a.count);
    ASSERT_EQ(b.length, a.length);
    EXPECT_EQ(std::memcmp(a.data, b.data, a.length), 0);
    EXPECT_EQ(size_t(b.count), c.count == 0 ? 0 : c.count + 1); // and the flush
  }
}

// Drawing an image that can't be resolved returns false and records nothing, and selecting a font
// that isn't loaded leaves the font name empty.
TEST_F(RecordingCanvas, NoRecordWithoutFontOrImage) {
  canvas.SelectFont("system"); // no font loaded
  EXPECT_FALSE(canvas.DrawImage(0, 0, 0, 0));
  EXPECT_FALSE(canvas.DrawImage(0, 0, 123, 0)); // no texture for the id
  EXPECT_EQ(Buf().count, 0);
  EXPECT_EQ(canvas.GetFontName(), "");
}

// The first record takes 12 bytes and the second 70008, together 70020, so 65536 doubles once to
// 131072. The third brings the total to 270028; 262144 is still too small, so the capacity doubles
// twice to 524288. Reset drops the records and keeps the memory.
TEST(CommandBufferTest, GrowsByDoublingAndKeepsRecords) {
  CommandBuffer b;
  EXPECT_EQ(b.capacity, 65536u);
  std::vector<uint8_t> big(70000, 0xAB);
  DrawRecords::Word(&b, kOpSetFontSpacing, 42);
  b.Write(kOpNop, big.data(), uint32_t(big.size()));
  EXPECT_EQ(b.capacity, 131072u);
  std::vector<uint8_t> bigger(200000, 0xCD);
  b.Write(kOpNop, bigger.data(), uint32_t(bigger.size()));
  EXPECT_EQ(b.capacity, 524288u);
  auto r = Records(b);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].payload, W({42}));
  EXPECT_EQ(r[1].payload, big);
  EXPECT_EQ(r[2].payload, bigger);
  b.Reset();
  EXPECT_EQ(b.capacity, 524288u);
  EXPECT_EQ(b.length, 0u);
}

TEST(CommandBufferTest, ReaderStopsAtTruncatedRecord) {
  CommandBuffer b;
  DrawRecords::Word(&b, kOpSetFontSpacing, 1);
  b.Write(kOpNop, "abcd", 4);
  // Claim a payload longer than what is left.
  uint32_t lie = 1000;
  // The first record is 12 bytes long and the length field sits 4 bytes into the next header. The
  // reader must still deliver the first record, then refuse the second and report the buffer as
  // malformed.
  std::memcpy(b.data + 12 + 4, &lie, 4);
  CommandReader r(b);
  uint32_t op, n;
  const uint8_t* p;
  EXPECT_TRUE(r.Next(&op, &p, &n));
  EXPECT_FALSE(r.Next(&op, &p, &n));
  EXPECT_TRUE(r.Malformed());
}

// Growth adds the larger of 2048 and the appended size to the capacity. The second append needs
// 3100 bytes, for which 4096 would do, yet the result is 2048 + 3000 = 5048. A null source or a
// negative size changes nothing.
TEST(GrowBufferTest, GrowsBy2048OrByTheAppend) {
  GrowBuffer g;
  g.Append(10, nullptr);
  EXPECT_EQ(g.Capacity(), 0);
  const std::vector<uint8_t> a(100, 1), b(3000, 2);
  g.Append(100, a.data());
  EXPECT_EQ(g.Capacity(), 2048);
  g.Append(3000, b.data());
  EXPECT_EQ(g.Capacity(), 5048);
  g.Append(-5, a.data());
  EXPECT_EQ(g.Length(), 3100);
  // The bytes on either side of the seam show that the old content survived the growth and the new
  // content follows directly.
  EXPECT_EQ(g.Data()[99], 1);
  EXPECT_EQ(g.Data()[100], 2);
}

} // namespace
