/*
 * Holds one process-wide host pointer that Install sets and Get returns, unowned here.
 */
#include "Game/Data/Items/ItemStoreHost.h"

namespace {
ItemStoreHost* g_itemStoreHost = nullptr;
} // namespace

ItemStoreHost* ItemStoreHost::Get() { return g_itemStoreHost; }

void ItemStoreHost::Install(ItemStoreHost* host) { g_itemStoreHost = host; }
