#pragma once
// Attribute text to record field, the one conversion every table reader
// uses, and the repair of text fields in records read as raw bytes.
//
// Numbers are read the way the C library's atoi and atof read them (leading
// blanks, optional sign, digits up to the first other byte, no digits: 0),
// but never with undefined results: an integer out of the 32-bit range
// saturates to it (as atoi did on the game's original platform) before the
// field keeps its low bits; the 64-bit field clamps to the 64-bit range and
// a NaN gives 0.
#include <cstddef>
#include <cstdint>

#include "data/Table/RecordLayout.h"

// atoi with saturation to [INT32_MIN, INT32_MAX].
int32_t TextToInt32(const char* text);
// atof truncated toward zero, clamped to [INT64_MIN, INT64_MAX]; NaN gives 0.
int64_t TextToInt64(const char* text);

// Stores the text into the field of the record by the field's kind. The
// record is zero-filled beforehand, so a text field's tail stays zero.
void StoreField(const FieldDesc& field, const char* text, uint8_t* record);

// Reads the field back: 8- and 16-bit fields unsigned, 32- and 64-bit
// signed. 0 for text fields.
int64_t ReadNumberField(const FieldDesc& field, const uint8_t* record);

// Forces a NUL into the last byte of every text field, so that a record
// taken from a file as it lies can be read as C strings.
void TerminateTexts(const RecordLayout& layout, uint8_t* record);
