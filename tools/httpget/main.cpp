// httpget: one download from the command line.
//   httpget --client URL FILE
// runs one HttpClient on this thread with the default settings, prints each
// event as "kind detail value text" (text in UTF-8) and exits with the detail
// of the last end or error event: 0 for success. A bad command line exits
// with 64. The downloader log is written when "MtDL_Log.txt" lies in the
// current folder.
#include "Platform/Os/TextCodec.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kUsage = 64;

int RunClient(const std::string& url, const std::string& file) {
  DownloaderLog::SwitchOnByMarker(GetCurrentFolder());
  int last = 1; // no end or error event: the request did not end properly
  std::shared_ptr<HttpClient> client = HttpClient::Create();
  client->SetEventCallback([&last](DownloadEventData& event) {
    std::printf("%u %u %lld %s\n", event.Kind(), event.Detail(), static_cast<long long>(event.value),
                Os::Utf8FromGbk(event.text).c_str());
    std::fflush(stdout);
    if (event.Kind() == kEventEnded || event.Kind() == kEventError)
      last = static_cast<int>(event.Detail());
  });
  // Arguments arrive as UTF-8; the program's text is GB2312.
  client->GetRemoteFile(Os::GbkFromUtf8(url), Os::GbkFromUtf8(file));
  client->Run();
  return last;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--client")
    return RunClient(argv[2], argv[3]);
  std::fprintf(stderr, "usage: httpget --client URL FILE\n");
  return kUsage;
}
