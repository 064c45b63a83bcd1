#pragma once
// A buffer of draw records: the game thread appends records while recording
// a frame, the draw thread replays them. Records lie back to back with no
// padding: u32 opcode, u32 payload length, payload. The layout is shared only
// between the two threads of this process (little-endian, never stored).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Opcodes of the draw records. 8 and 27 are unassigned.
enum DrawOp : uint32_t {
  kOpDrawImage = 0,
  kOpDrawImagePart = 1,
  kOpSelectFont = 2,
  kOpSetTextOutlineColour = 3,
  kOpDrawTextWide = 4,
  kOpDrawText = 5,
  kOpSetTransform = 6,
  kOpSetSpriteCenter = 7,
  kOpCreateSurface = 9,
  kOpReleaseSurface = 10,
  kOpBeginTarget = 11,
  kOpEndTarget = 12,
  kOpSpriteBegin = 13,
  kOpSpriteEnd = 14,
  kOpSpriteFlush = 15,
  kOpSetAlphaBlend = 16,
  kOpPushRenderState = 17,
  kOpPopRenderState = 18,
  kOpBeginFrame = 19,
  kOpFillRect = 20,
  kOpDrawLine = 21,
  kOpDrawImageFile = 22,
  kOpSetAsyncTextureLoad = 23,
  kOpSetPixelShader = 24,
  kOpSetShaderFloat = 25,
  kOpSetShaderVector = 26,
  kOpSetTextureStage = 28,
  kOpEndFrame = 29,
  kOpSetFontGrow = 30,
  kOpHalfAlphaNext = 31,
  kOpGlowNext = 32,
  kOpApplyDayLight = 33,
  kOpSaveSurface = 34,
  kOpSetFontSpacing = 35,
  kOpNop = 36,
  // A static layer's draws follow, up to record 38 (u32 key, i32 origin x,
  // i32 origin y: where the layer's world sits on the target).
  kOpBeginStaticLayer = 37,
  kOpEndStaticLayer = 38, // u32 key
};

constexpr uint32_t kRecordHeaderSize = 8;

// Writes a record's header at `at` (room the caller reserved); the address
// of its payload.
inline uint8_t* PutRecordHeader(uint8_t* at, uint32_t op, uint32_t payloadLength) noexcept {
  std::memcpy(at, &op, 4);
  std::memcpy(at + 4, &payloadLength, 4);
  return at + kRecordHeaderSize;
}
constexpr uint32_t kCommandBufferInitialCapacity = 0x10000;

struct CommandBuffer {
  uint32_t capacity = 0;
  uint32_t length = 0;
  int32_t count = 0;
  uint8_t* data = nullptr;
  // Image id of the render target this buffer draws, 0 for a frame.
  uint32_t target = 0;
  // A frame's place in the order the game recorded them (from 1), set as it
  // is queued; 0 for a render target's buffer and the loading screen's.
  uint64_t serial = 0;
  // 1 while recorded, queued or executed; the draw thread clears it last
  // when it hands a frame buffer back.
  std::atomic<int32_t> inUse{0};

  explicit CommandBuffer(uint32_t initialCapacity = kCommandBufferInitialCapacity);
  ~CommandBuffer();
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;

  // Room for n more bytes at the end; the returned address is valid until
  // the next Reserve. The area doubles until the bytes fit.
  uint8_t* Reserve(uint32_t n);

  // Forgets the records; the area and its capacity stay for the next frame.
  void Reset() noexcept {
    count = 0;
    length = 0;
    target = 0;
    serial = 0;
  }

  // Appends one whole record (header and payload) and counts it.
  void Write(uint32_t op, const void* payload, uint32_t payloadLength);
  // Appends a record whose payload is the concatenation of the given parts.
  void Write2(uint32_t op, const void* a, uint32_t aLength, const void* b, uint32_t bLength);
};

// Reading records back. The reader never steps outside [0, length): a record
// whose stated payload does not fit ends the walk and marks the buffer bad.
class CommandReader {
public:
  explicit CommandReader(const CommandBuffer& buffer) noexcept : data_(buffer.data), length_(buffer.length) {}
  CommandReader(const uint8_t* data, uint32_t length) noexcept : data_(data), length_(length) {}

  // Advances to the next record; false at the end or on a malformed record.
  bool Next(uint32_t* op, const uint8_t** payload, uint32_t* payloadLength) noexcept;
  bool Malformed() const noexcept { return malformed_; }
  uint32_t Offset() const noexcept { return offset_; }

private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t offset_ = 0;
  bool malformed_ = false;
};

// Little-endian field access inside payloads (unaligned-safe).
inline uint32_t ReadU32(const uint8_t* p) noexcept {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline int32_t ReadI32(const uint8_t* p) noexcept {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline float ReadF32(const uint8_t* p) noexcept {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
