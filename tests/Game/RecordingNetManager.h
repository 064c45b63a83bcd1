#pragma once
// A socket manager for the suites that run the real session manager and
// router without a socket: it keeps every frame the session manager sends.
#include <cstdint>
#include <functional>
#include <vector>

#include "net/INetManager.h"

// A socket manager that keeps every frame the session manager sends.
class RecordingNetManager : public INetManager {
public:
  void* Connect(const char*, uint16_t, int, int, IPacketParser*) override { return nullptr; }
  void* Listen(const char*, uint16_t, int, int, IPacketParser*) override { return nullptr; }
  bool Send(void*, const void* bytes, int length) override {
    const auto* p = static_cast<const uint8_t*>(bytes);
    frames.emplace_back(p, p + length);
    if (onSend)
      onSend();
    return true;
  }
  void Close(void*) override {}
  void ReleaseAcceptor(void*) override {}
  intptr_t GetSocket(void*) override { return -1; }
  bool SetUserData(void*, uint32_t) override { return false; }
  uint32_t GetUserData(void*) override { return 0; }
  bool SetAcceptorUserData(void*, uint32_t) override { return false; }
  uint32_t GetAcceptorUserData(void*) override { return 0; }
  uint32_t GetRemoteAddress(void*) override { return 0; }
  uint16_t GetRemotePort(void*) override { return 0; }
  uint32_t GetLocalAddress(void*) override { return 0; }
  uint16_t GetLocalPort(void*) override { return 0; }
  bool Pump(uint32_t) override { return false; }
  void Release() override {}

  std::vector<std::vector<uint8_t>> frames;
  std::function<void()> onSend;
};
