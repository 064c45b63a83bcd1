/*
 * Packs draw commands into a CommandBuffer as an opcode, a payload size and the payload. Arguments
 * are first laid out as 32-bit words. Fixed-size records then go through CommandBuffer::Write,
 * while those ending in text reserve their space, fill it in place and raise the buffer's count
 * themselves. The order of the words is the record's layout, so whatever reads a record must use
 * the same order.
 */
#include "Core/Canvas/DrawRecords.h"

#include <bit>
#include <cstring>

#include "Core/Canvas/CommandBuffer.h"

namespace DrawRecords {
namespace {

// Keeps the float's bit pattern instead of converting its value: 1.0f is stored as 0x3F800000, not
// 1.
inline uint32_t F(float v) noexcept { return std::bit_cast<uint32_t>(v); }
inline uint32_t I(int32_t v) noexcept { return uint32_t(v); }
// Null text counts as empty, so its record still carries the terminating 0.
inline uint32_t Len(const char* s) noexcept { return s ? uint32_t(std::strlen(s)) : 0; }

// Words followed by a 0-terminated text.
void WordsAndText(CommandBuffer* b, uint32_t op, const uint32_t* words, uint32_t count, const char* text) {
  const uint32_t n = Len(text);
  // The payload size leaves out the header. One word with the name "abc" gives 4 + 3 + 1 = 8
  // bytes.
  const uint32_t payload = count * 4 + n + 1;
  uint8_t* at = PutRecordHeader(b->Reserve(kRecordHeaderSize + payload), op, payload);
  // SelectFont passes null words with a count of 0, and memcpy must not be given a null pointer
  // even for zero bytes.
  if (count)
    std::memcpy(at, words, count * 4);
  if (n)
    std::memcpy(at + count * 4, text, n);
  at[count * 4 + n] = 0;
  ++b->count;
}

} // namespace

void DrawImage(CommandBuffer* b, uint32_t id, float x, float y, uint32_t colour) {
  if (!b)
    return;
  const uint32_t w[5] = {id, F(x), F(y), F(0.0f), colour};
  b->Write(kOpDrawImage, w, sizeof w);
}

void DrawImagePart(CommandBuffer* b, uint32_t id, const RecordRect& s, float x, float y, uint32_t colour) {
  if (!b)
    return;
  const uint32_t w[9] = {id, I(s.left), I(s.top), I(s.right), I(s.bottom), F(x), F(y), F(0.0f), colour};
  b->Write(kOpDrawImagePart, w, sizeof w);
}

void SelectFont(CommandBuffer* b, const char* name) {
  if (!b)
    return;
  WordsAndText(b, kOpSelectFont, nullptr, 0, name);
}

void SetTextOutlineColour(CommandBuffer* b, uint32_t colour) { Word(b, kOpSetTextOutlineColour, colour); }

void DrawTextWide(CommandBuffer* b, const uint16_t* units, uint32_t n, int32_t x, int32_t y, const RecordRect& box,
                  uint32_t format, uint32_t colour) {
  if (!b)
    return;
  // The unit count comes first, so the text's length is known without searching for its
  // terminator.
  const uint32_t w[9] = {n, I(x), I(y), I(box.left), I(box.top), I(box.right), I(box.bottom), format, colour};
  // Each unit takes two bytes and so does the terminator: 3 units give 36 + 6 + 2 = 44 bytes.
  const uint32_t payload = sizeof w + 2 * n + 2;
  uint8_t* at = PutRecordHeader(b->Reserve(kRecordHeaderSize + payload), kOpDrawTextWide, payload);
  std::memcpy(at, w, sizeof w);
  if (n)
    std::memcpy(at + sizeof w, units, 2 * size_t(n));
  // The terminating unit is cleared one byte at a time, so the address needs no 16-bit alignment.
  at[sizeof w + 2 * n] = 0;
  at[sizeof w + 2 * n + 1] = 0;
  ++b->count;
}

void DrawText(CommandBuffer* b, const char* text, uint32_t n, int32_t x, int32_t y, const RecordRect& box,
              uint32_t format, uint32_t colour) {
  if (!b)
    return;
  const uint32_t w[9] = {n, I(x), I(y), I(box.left), I(box.top), I(box.right), I(box.bottom), format, colour};
  // Here n counts bytes, and the caller's text needs no terminator of its own: 3 bytes give 36 + 3
  // + 1 = 40.
  const uint32_t payload = sizeof w + n + 1;
  uint8_t* at = PutRecordHeader(b->Reserve(kRecordHeaderSize + payload), kOpDrawText, payload);
  std::memcpy(at, w, sizeof w);
  if (n)
    std::memcpy(at + sizeof w, text, n);
  at[sizeof w + n] = 0;
  ++b->count;
}

void SetTransform(CommandBuffer* b, const float matrix[16]) {
  if (!b)
    return;
  b->Write(kOpSetTransform, matrix, 64);
}

void SetSpriteCenter(CommandBuffer* b, float x, float y, float z) {
  if (!b)
    return;
  const uint32_t w[3] = {F(x), F(y), F(z)};
  b->Write(kOpSetSpriteCenter, w, sizeof w);
}

void BeginTarget(CommandBuffer* b, uint32_t surfaceId, uint32_t clearColour, const CanvasRect& v) {
  if (!b)
    return;
  // The viewport goes in as top, left, bottom, right, whereas the RecordRect writers put left
  // before top.
  const uint32_t w[6] = {surfaceId, clearColour, I(v.top), I(v.left), I(v.bottom), I(v.right)};
  b->Write(kOpBeginTarget, w, sizeof w);
}

void EndTarget(CommandBuffer* b, uint32_t surfaceId) { Word(b, kOpEndTarget, surfaceId); }

void Empty(CommandBuffer* b, uint32_t op) {
  if (!b)
    return;
  b->Write(op, nullptr, 0);
}

void Word(CommandBuffer* b, uint32_t op, uint32_t value) {
  if (!b)
    return;
  b->Write(op, &value, 4);
}

void Words(CommandBuffer* b, uint32_t op, const uint32_t* words, uint32_t count) {
  if (!b)
    return;
  b->Write(op, words, count * 4);
}

void DrawImageFile(CommandBuffer* b, int32_t x, int32_t y, uint32_t colour, const RecordRect& s, const char* path) {
  if (!b)
    return;
  const uint32_t w[8] = {I(x), I(y), colour, I(s.left), I(s.top), I(s.right), I(s.bottom), 0};
  WordsAndText(b, kOpDrawImageFile, w, 8, path);
}

void SetShaderFloat(CommandBuffer* b, const char* name, float value) {
  if (!b)
    return;
  const uint32_t w[1] = {F(value)};
  WordsAndText(b, kOpSetShaderFloat, w, 1, name);
}

void SetShaderVector(CommandBuffer* b, const char* name, const float value[4]) {
  if (!b)
    return;
  const uint32_t w[4] = {F(value[0]), F(value[1]), F(value[2]), F(value[3])};
  WordsAndText(b, kOpSetShaderVector, w, 4, name);
}

void SaveSurface(CommandBuffer* b, uint32_t surfaceId, const char* path, const char* text) {
  if (!b)
    return;
  const uint32_t n1 = Len(path), n2 = Len(text);
  // The surface id, then two texts, each with its own 0. A path of 3 bytes and a text of 2 give 4
  // + 4 + 3 = 11.
  const uint32_t payload = 4 + n1 + 1 + n2 + 1;
  uint8_t* at = b->Reserve(kRecordHeaderSize + payload);
  const uint32_t op = kOpSaveSurface;
  std::memcpy(at, &op, 4);
  std::memcpy(at + 4, &payload, 4);
  std::memcpy(at + 8, &surfaceId, 4);
  if (n1)
    std::memcpy(at + 12, path, n1);
  // This 0 is all that separates the two texts, as neither length is stored. With a 3-byte path it
  // lands at offset 15 and the second text starts at 16.
  at[12 + n1] = 0;
  if (n2)
    std::memcpy(at + 13 + n1, text, n2);
  at[13 + n1 + n2] = 0;
  ++b->count;
}

} // namespace DrawRecords
