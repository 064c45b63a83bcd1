/*
 * Builds the single shared state on the first call and returns it afterwards.
 */
#include "Core/Canvas/ClientStateCL.h"

ClientStateCL& ClientStateCL::Instance() {
  static ClientStateCL state;
  return state;
}
