#pragma once
// The size of the one decode area received payloads are decoded into: the
// largest decoded record of any module the client speaks. Records keep every
// string, block and array at its clamp, so a few messages that carry many
// item instances need more than 1 MiB although their payloads are small.
#include <cstddef>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CGlobal.h"
#include "Game/GameToServer/ProtocolSchema.h"

inline constexpr size_t kDecodeAreaSize = LargestOf(
    {CClientDB::kLargestRecord, CClientCS::kLargestRecord, CClientGS::kLargestRecord, CGlobal::kLargestRecord});
