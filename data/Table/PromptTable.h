#pragma once
// The prompt table: message texts by code, read from "prompt.xml" only. A
// DBTable of PromptRecord whose primary index is the 32-bit Code.
#include <cstdint>

#include "data/Table/DBTable.h"
#include "data/Table/ShopRecords.h"

class PromptTable : public DBTable {
public:
  PromptTable() : DBTable(GetTableSpec(TableId::Prompt)) {}

  // The record of the code, or null.
  PromptRecord* FindByCode(uint32_t code) const { return FindByKey<PromptRecord>(code); }
};
