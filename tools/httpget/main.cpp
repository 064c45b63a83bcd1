// httpget: one download from the command line.
//   httpget URL FILE [--no-split] [--threshold N] [--ranges N] [--limit B] [--retries N]
// goes through the process's download manager (DownloadFile and a
// WaitObject, as the game's download threads use it), prints "result N
// (meaning)" and exits with N: 0 for success. The options change the downloader settings:
// no splitting of large files, the split threshold in bytes, the number of
// ranges, a speed limit in bytes per second, the retries.
//   httpget --client URL FILE
// runs one HttpClient on this thread with the default settings, prints each
// event as "kind detail value meaning: text" (text in UTF-8) and exits with
// the detail of the last end or error event.
// A bad command line exits with 64. The downloader log is written when
// "MtDL_Log.txt" lies in the current folder.
#include "Core/Thread/WaitObject.h"
#include "Platform/Os/TextCodec.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"
#include "VeRiduvuv/HttpDownloadMgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kUsage = 64;

// What an event's detail means; a request's result is the detail of the
// error that ended it, or 0.
const char* EventMeaning(uint32_t kind, uint32_t detail) {
  if (kind == kEventEnded)
    return "done";
  if (kind == kEventInfo) {
    switch (detail) {
    case 13: return "started";
    case 15: return "file size";
    case 16: return "the rest comes in ranges";
    case 17: return "bytes received";
    case 20: return "status neither 200 nor 206";
    default: return "information";
    }
  }
  switch (detail) {
  case 0: return "done";
  case 1: return "failed";
  case 2: return "bad address";
  case 3: return "host not found or not reachable";
  case 4: return "file not found (404)";
  case 5: return "redirect without a Location";
  case 6: return "too many redirects";
  case 7: return "unexpected status or range";
  case 8: return "timed out";
  case 9: return "connection closed before the end of the body";
  case 10: return "bad target file name";
  case 12: return "body not decodable (file kept as received)";
  case 19: return "interrupted";
  default: return "unknown";
  }
}

int RunClient(const std::string& url, const std::string& file) {
  DownloaderLog::SwitchOnByMarker(GetCurrentFolder());
  int last = 1; // no end or error event: the request did not end properly
  std::shared_ptr<HttpClient> client = HttpClient::Create();
  client->SetEventCallback([&last](DownloadEventData& event) {
    const std::string text = Os::Utf8FromGbk(event.text);
    std::printf("%u %u %lld %s%s%s\n", event.Kind(), event.Detail(), static_cast<long long>(event.value),
                EventMeaning(event.Kind(), event.Detail()), text.empty() ? "" : ": ", text.c_str());
    std::fflush(stdout);
    if (event.Kind() == kEventEnded || event.Kind() == kEventError)
      last = static_cast<int>(event.Detail());
  });
  // Arguments arrive as UTF-8; the program's text is GB2312.
  client->GetRemoteFile(Os::GbkFromUtf8(url), Os::GbkFromUtf8(file));
  client->Run();
  return last;
}

bool ReadNumber(const char* text, int32_t* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < 0 || value > 0x7FFFFFFF)
    return false;
  *out = static_cast<int32_t>(value);
  return true;
}

int RunManager(int argc, char** argv) {
  HttpClientSetting setting;
  GetDownloadSetting(&setting);
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--no-split") {
      setting.splitLargeFiles = 0;
      continue;
    }
    int32_t* target = option == "--threshold" ? &setting.splitThreshold
                      : option == "--ranges"  ? &setting.rangeCount
                      : option == "--limit"   ? &setting.speedLimit
                      : option == "--retries" ? &setting.maxRetries
                                              : nullptr;
    if (!target || i + 1 >= argc || !ReadNumber(argv[i + 1], target))
      return kUsage;
    ++i;
  }
  SetDownloadSetting(setting);
  WaitObject wait(false);
  DownloadFile(Os::GbkFromUtf8(argv[1]).c_str(), Os::GbkFromUtf8(argv[2]).c_str(), &wait);
  wait.Wait(kWaitInfinite);
  const int result = wait.Result();
  StopDownloads();
  std::printf("result %d (%s)\n", result, EventMeaning(kEventError, static_cast<uint32_t>(result)));
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--client")
    return RunClient(argv[2], argv[3]);
  if (argc >= 3 && argv[1][0] != '-') {
    const int result = RunManager(argc, argv);
    if (result != kUsage)
      return result;
  }
  std::fprintf(stderr,
               "usage: httpget URL FILE [--no-split] [--threshold N] [--ranges N] [--limit B] [--retries N]\n"
               "         through the download manager: --no-split keeps a large file in one piece,\n"
               "         --threshold the size in bytes above which a file is split, --ranges the number\n"
               "         of ranges, --limit a speed limit in bytes per second (0: none), --retries the\n"
               "         retries; prints \"result N (meaning)\" and exits with N (0: done)\n"
               "       httpget --client URL FILE\n"
               "         one HTTP client with the default settings; prints each event as\n"
               "         \"kind detail value meaning: text\" (kind 0 end, 1 error, 2 information)\n"
               "         and exits with the detail of the last end or error event\n");
  return kUsage;
}
