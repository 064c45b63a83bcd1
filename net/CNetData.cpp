// The cursor is header-only so that codecs keep it in registers; this unit
// keeps the library non-empty and checks that the header stands on its own.
#include "net/CNetData.h"
