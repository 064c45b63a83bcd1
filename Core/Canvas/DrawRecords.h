#pragma once
// Writers of the draw records, one per opcode. Every writer appends one
// whole record to the given buffer and does nothing for a null buffer. The
// canvas, the game-side images and the render-target images all record
// through these.
#include <cstdint>

#include "Core/Canvas/CanvasRect.h"

struct CommandBuffer;

namespace DrawRecords {

void DrawImage(CommandBuffer* b, uint32_t id, float x, float y, uint32_t colour);
void DrawImagePart(CommandBuffer* b, uint32_t id, const RecordRect& source, float x, float y, uint32_t colour);
void SelectFont(CommandBuffer* b, const char* name);
void SetTextOutlineColour(CommandBuffer* b, uint32_t colour);
// n units of text, written with a terminating 0 unit.
void DrawTextWide(CommandBuffer* b, const uint16_t* units, uint32_t n, int32_t x, int32_t y, const RecordRect& box,
                  uint32_t format, uint32_t colour);
// n bytes of text, written with a terminating 0 byte.
void DrawText(CommandBuffer* b, const char* text, uint32_t n, int32_t x, int32_t y, const RecordRect& box,
              uint32_t format, uint32_t colour);
void SetTransform(CommandBuffer* b, const float matrix[16]);
void SetSpriteCenter(CommandBuffer* b, float x, float y, float z);
void BeginTarget(CommandBuffer* b, uint32_t surfaceId, uint32_t clearColour, const CanvasRect& viewport);
void EndTarget(CommandBuffer* b, uint32_t surfaceId);
void Empty(CommandBuffer* b, uint32_t op);                // 13, 14, 15, 29, 33
void Word(CommandBuffer* b, uint32_t op, uint32_t value); // 3, 10, 16, 18, 23, 24, 30, 31, 35
void Words(CommandBuffer* b, uint32_t op, const uint32_t* words, uint32_t count);
void DrawImageFile(CommandBuffer* b, int32_t x, int32_t y, uint32_t colour, const RecordRect& source, const char* path);
void SetShaderFloat(CommandBuffer* b, const char* name, float value);
void SetShaderVector(CommandBuffer* b, const char* name, const float value[4]);
void SaveSurface(CommandBuffer* b, uint32_t surfaceId, const char* path, const char* text);

} // namespace DrawRecords
