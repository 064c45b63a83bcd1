#pragma once
// Reading "MPKFileData.xml", the list of packs with their sizes and MD5s,
// into the process's pack table (MPKInfoTable.h).
#include <cstddef>
#include <cstdint>

#include "Core/PackIndex/MPKInfoTable.h"

// Reads "<folder>\MPKFileData.xml" into the process's table, adding or
// replacing entries. False, with the table unchanged, when the file cannot
// be loaded or has no "MPKFiles" root element.
bool ReadMPKFileData(const char* folder);

// The same for XML text already in memory (`text` need not end in NUL),
// into `table`.
bool ParseMPKFileData(const char* text, size_t length, MPKInfoTable& table);

// The process table's entry of a pack, or null.
const MPKInfo* FindMPKInfo(uint32_t pack);
