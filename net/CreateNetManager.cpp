/*
 * Picks a socket manager class by kind and returns it only once started.
 */
#include "net/CAsyncNetManager.h"
#include "net/CIOCPNetManager.h"
#include "net/INetManager.h"

INetManager* CreateNetManager(int kind, ISessionManager* sink, int version) {
  if (version != 1 || !sink)
    return nullptr;
  if (kind == kNetManagerCompletion) {
    auto* manager = new CIOCPNetManager;
    if (!manager->Start(sink)) {
      // The caller gets only null, so nobody else could free this manager.
      delete manager;
      return nullptr;
    }
    return manager;
  }
  if (kind == kNetManagerPolled) {
    auto* manager = new CAsyncNetManager;
    if (!manager->Start(sink)) {
      delete manager;
      return nullptr;
    }
    return manager;
  }
  // Kind 1, for instance, ends here.
  return nullptr;
}
