/*
 * Owns the pack table that other code reaches through a pointer.
 */
#include "Core/PackIndex/MPKInfoTable.h"

namespace {
MPKInfoTable table;
}

MPKInfoTable* g_MPKInfoTable = &table;
