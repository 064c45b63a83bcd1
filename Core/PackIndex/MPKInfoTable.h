#pragma once
// The pack table read from "MPKFileData.xml": pack number -> the pack's ID
// text, size and MD5 text. One table per process, empty until read.
#include <cstdint>
#include <map>
#include <string>

struct MPKInfo {
  std::string id; // the "ID" attribute as written
  int32_t size = 0;
  char md5[32] = {}; // first 16 characters of the "MD5" attribute, zero-filled
};

using MPKInfoTable = std::map<uint32_t, MPKInfo>;

// The process's table (made before the program entry runs, destroyed at exit).
extern MPKInfoTable* g_MPKInfoTable;
