// The socket manager against one thread's blocking socket calls on the same
// loopback bytes:
//   - receiving: a peer streams frames; the manager's Pump hands them to a
//     counting sink, against a blocking recv loop (128 KiB reads, cut by the
//     length word); 256-byte and 32-byte frames;
//   - sending: 32-byte frames through Send, against one blocking send per
//     frame, until the peer has read them all.
// Ratios are baseline time / manager time (higher is better).
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "MedianReporter.h"
#include "net/CIOCPNetManager.h"
#include "net/CPacketParser.h"
#include "net/INetManager.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// A smoke run moves a sixty-fourth of the bytes and frames.
size_t StreamBytes() { return BenchSmokeRun() ? 1u << 20 : 64u << 20; }
int SendFrames() { return BenchSmokeRun() ? 3125 : 200000; }

std::vector<uint8_t> Stream(uint32_t frameSize) {
  std::vector<uint8_t> s(StreamBytes() / frameSize * frameSize);
  for (size_t at = 0; at < s.size(); at += frameSize) {
    std::memcpy(s.data() + at, &frameSize, 4);
    s[at + 4] = static_cast<uint8_t>(at);
  }
  return s;
}

// A peer on 127.0.0.1 that, once a client connects, writes the stream (or
// reads `expect` bytes) and then waits for the client to close.
class Peer {
public:
  Peer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {}
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Serve(const std::vector<uint8_t>* stream, size_t expect) {
    thread_ = std::thread([this, stream, expect] {
      tcp::socket socket(io_);
      acceptor_.accept(socket);
      boost::system::error_code ec;
      if (stream) {
        for (size_t at = 0; at < stream->size() && !ec; at += 1u << 20)
          asio::write(socket, asio::buffer(stream->data() + at, std::min<size_t>(1u << 20, stream->size() - at)), ec);
      } else {
        std::vector<uint8_t> b(1u << 17);
        size_t got = 0;
        while (got < expect && !ec)
          got += socket.read_some(asio::buffer(b), ec);
        received = got;
        done = true;
      }
      uint8_t rest[64];
      while (!ec)
        socket.read_some(asio::buffer(rest), ec);
    });
  }
  void Join() { thread_.join(); }
  std::atomic<bool> done{false};
  size_t received = 0;

private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

class Counter : public ISessionManager {
public:
  void OnEstablish(void*, void* s) override { session = s; }
  void OnTerminate(void*) override { ended = true; }
  void OnError(void*, void*, int code, int) override { error = code; }
  void OnRecv(void*, const uint8_t* frame, int length) override {
    ++frames;
    bytes += static_cast<size_t>(length);
    check += frame[4];
  }
  void* session = nullptr;
  size_t frames = 0, bytes = 0;
  uint32_t check = 0;
  bool ended = false;
  int error = 0;
};

void ReceiveByManager(benchmark::State& state, uint32_t frameSize) {
  const std::vector<uint8_t> stream = Stream(frameSize);
  const size_t frames = stream.size() / frameSize;
  for (auto _ : state) {
    Counter sink;
    INetManager* manager = CreateNetManager(kNetManagerCompletion, &sink, 1);
    CPacketParser parser;
    Peer peer;
    peer.Serve(&stream, 0);
    manager->Connect("127.0.0.1", peer.Port(), 0x20000, 0x10000, &parser);
    while (!sink.session)
      manager->Pump(0xFFFFFFFF);
    const auto start = Clock::now();
    while (sink.frames < frames && !sink.ended)
      manager->Pump(0xFFFFFFFF);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (sink.frames != frames || sink.bytes != stream.size())
      state.SkipWithError("frames lost");
    // Release closes the socket at once (Close would wait for Pump and
    // 50 ms); the peer then sees the end.
    manager->Release();
    peer.Join();
  }
}

void ReceiveByBlockingLoop(benchmark::State& state, uint32_t frameSize) {
  const std::vector<uint8_t> stream = Stream(frameSize);
  const size_t frames = stream.size() / frameSize;
  for (auto _ : state) {
    Peer peer;
    peer.Serve(&stream, 0);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), peer.Port()));
    std::vector<uint8_t> buffer(0x20000);
    size_t held = 0, count = 0;
    uint32_t check = 0;
    const auto start = Clock::now();
    boost::system::error_code ec;
    while (count < frames && !ec) {
      held += socket.read_some(asio::buffer(buffer.data() + held, buffer.size() - held), ec);
      size_t at = 0;
      while (held - at >= 4) {
        uint32_t length;
        std::memcpy(&length, buffer.data() + at, 4);
        if (length > held - at)
          break;
        check += buffer[at + 4];
        ++count;
        at += length;
      }
      std::memmove(buffer.data(), buffer.data() + at, held - at);
      held -= at;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    benchmark::DoNotOptimize(check);
    if (count != frames)
      state.SkipWithError("frames lost");
    socket.close();
    peer.Join();
  }
}

void SendByManager(benchmark::State& state) {
  uint8_t frame[32] = {32};
  for (auto _ : state) {
    Counter sink;
    INetManager* manager = CreateNetManager(kNetManagerCompletion, &sink, 1);
    CPacketParser parser;
    Peer peer;
    peer.Serve(nullptr, size_t(SendFrames()) * 32);
    // A send ring that holds the whole run: Send never waits.
    manager->Connect("127.0.0.1", peer.Port(), 0x20000, SendFrames() * 32 + 1024, &parser);
    while (!sink.session)
      manager->Pump(0xFFFFFFFF);
    const auto start = Clock::now();
    for (int i = 0; i < SendFrames(); ++i)
      if (!manager->Send(sink.session, frame, 32))
        state.SkipWithError("send refused");
    while (!peer.done)
      std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Release closes the socket at once (Close would wait for Pump and
    // 50 ms); the peer then sees the end.
    manager->Release();
    peer.Join();
  }
}

void SendByBlockingCalls(benchmark::State& state) {
  uint8_t frame[32] = {32};
  for (auto _ : state) {
    Peer peer;
    peer.Serve(nullptr, size_t(SendFrames()) * 32);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), peer.Port()));
    socket.set_option(tcp::no_delay(true));
    const auto start = Clock::now();
    for (int i = 0; i < SendFrames(); ++i)
      asio::write(socket, asio::buffer(frame, 32));
    while (!peer.done)
      std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    socket.close();
    peer.Join();
  }
}

void BM_Recv256_Blocking(benchmark::State& s) { ReceiveByBlockingLoop(s, 256); }
void BM_Recv256_Manager(benchmark::State& s) { ReceiveByManager(s, 256); }
void BM_Recv32_Blocking(benchmark::State& s) { ReceiveByBlockingLoop(s, 32); }
void BM_Recv32_Manager(benchmark::State& s) { ReceiveByManager(s, 32); }
void BM_Send32_Blocking(benchmark::State& s) { SendByBlockingCalls(s); }
void BM_Send32_Manager(benchmark::State& s) { SendByManager(s); }

#define TRANSPORT_BENCH(f) \
  BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseManualTime()
TRANSPORT_BENCH(BM_Recv256_Blocking);
TRANSPORT_BENCH(BM_Recv256_Manager);
TRANSPORT_BENCH(BM_Recv32_Blocking);
TRANSPORT_BENCH(BM_Recv32_Manager);
TRANSPORT_BENCH(BM_Send32_Blocking);
TRANSPORT_BENCH(BM_Send32_Manager);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  std::printf("receive, 256-byte frames: ratio %.2f (goal >= 0.5)\n",
              reporter.Ratio("BM_Recv256_Blocking", "BM_Recv256_Manager"));
  std::printf("receive, 32-byte frames:  ratio %.2f (goal >= 0.3)\n",
              reporter.Ratio("BM_Recv32_Blocking", "BM_Recv32_Manager"));
  std::printf("send, 32-byte frames:     ratio %.2f (goal >= 1.0)\n",
              reporter.Ratio("BM_Send32_Blocking", "BM_Send32_Manager"));
  return 0;
}
