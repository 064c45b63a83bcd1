#pragma once
// Image ids from 2,000,000,000 up name run-time images and surfaces (the
// scene image first, automatic ids from 2,000,000,100); they belong to no
// pack bucket and are never looked up in the packs.
#include <cstdint>

inline constexpr uint32_t kFirstRunTimeImageId = 2000000000u;

constexpr bool IsRunTimeImageId(uint32_t id) noexcept { return id >= kFirstRunTimeImageId; }
