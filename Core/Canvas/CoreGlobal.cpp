/*
 * Creates the holder on first call; later calls return it.
 */
#include "Core/Canvas/CoreGlobal.h"

CoreGlobal& CoreGlobal::Instance() {
  static CoreGlobal global;
  return global;
}
