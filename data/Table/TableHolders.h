#pragma once
// The process-wide holder of every table: one DBTable per catalogue table,
// the loading-words list and the prompt table. The data-table manager's
// getters return these; code outside the manager calls CreateTable before it
// reads a table it needs, so that a table never loaded reads as empty.
//
// CreateTable makes the holder, empty, unless it exists, and answers whether
// it exists afterwards. DestroyTable frees the holder with whatever records
// it still holds and sets it back to none. RetireTable sets it back to none
// too but keeps the old holder and its records until the table is retired
// again, so record pointers taken from it stay readable through one
// replacement (a reload of the tables retires the tables it replaces: what
// was taken before a reload reads until the reload after it). TableId::LoadingWords and
// TableId::Prompt make and free the loading-words list and the prompt table.
//
// Not thread-safe: the game thread makes, frees and reads the holders.
#include <cstdint>

#include "data/Table/DBTable.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/PromptTable.h"
#include "data/Table/TableCatalogue.h"

bool CreateTable(TableId id);
void DestroyTable(TableId id);
void RetireTable(TableId id);

// The holder, or null before CreateTable (and always for LoadingWords, which
// is not a DBTable).
DBTable* GetTable(TableId id);
LoadingWordsTable* GetLoadingWordsTable();
PromptTable* GetPromptTable();

// Counts every destroyed or retired holder: whoever hands out numbers for
// records compares it to see that the records it named have been replaced.
uint64_t TablesGeneration();
