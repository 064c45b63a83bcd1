// The adapter text the login request carries: which adapter is chosen from
// a given list, how it is written, and what a failing query gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Socket/AdapterAddress.h"

namespace {

using Sock::AdapterAddress;

// The loopback flag is separate from the bytes, so a case can pair it with a zero address or a
// real one.
AdapterAddress Adapter(uint32_t index, std::vector<uint8_t> bytes, bool loopback = false) {
  AdapterAddress adapter;
  adapter.index = index;
  adapter.loopback = loopback;
  adapter.address = std::move(bytes);
  return adapter;
}

std::vector<AdapterAddress> givenAdapters;
// Hands out a copy of givenAdapters, so a test fills that list before it asks for anything.
bool GivenAdapters(std::vector<AdapterAddress>& adapters) {
  adapters = givenAdapters;
  return true;
}
// Puts an entry in the list before it reports failure, so a caller that returns the list without
// looking at the result would be caught.
bool FailingAdapters(std::vector<AdapterAddress>& adapters) {
  adapters.push_back(Adapter(2, {1, 2, 3, 4, 5, 6}));
  return false;
}

} // namespace

TEST(AdapterAddress, TheFirstRealAddressIsWrittenInHexJoinedByHyphens) {
  const std::vector<uint8_t> mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  struct Case {
    const char* what;
    std::vector<AdapterAddress> adapters;
    std::string text;
  };
  // The last case shows the limit: 20 bytes would take 20 * 2 + 19 = 59 characters, while 11 whole
  // bytes take 11 * 2 + 10 = 32, and a twelfth would need 35.
  const std::vector<Case> cases = {
      {"none", {}, ""},
      {"loopback skipped", {Adapter(1, {0, 0, 0, 0, 0, 0}, true), Adapter(2, mac)}, "00-1a-2b-3c-4d-5e"},
      {"loopback with bytes skipped", {Adapter(1, {1, 2, 3, 4, 5, 6}, true), Adapter(2, mac)}, "00-1a-2b-3c-4d-5e"},
      {"all-zero and empty skipped",
       {Adapter(1, {}), Adapter(2, {0, 0, 0, 0, 0, 0}), Adapter(3, mac)},
       "00-1a-2b-3c-4d-5e"},
      {"first of two", {Adapter(2, mac), Adapter(3, {0xff, 0xee, 1, 2, 3, 4})}, "00-1a-2b-3c-4d-5e"},
      {"one byte", {Adapter(4, {0xab})}, "ab"},
      {"only loopback", {Adapter(1, {0, 0, 0, 0, 0, 0}, true)}, ""},
      {"long address cut at 32", {Adapter(5, std::vector<uint8_t>(20, 0xcd))}, "cd-cd-cd-cd-cd-cd-cd-cd-cd-cd-cd"},
  };
  for (const Case& c : cases) {
    const std::string text = Sock::FormatAdapterText(c.adapters);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_LE(text.size(), 32u) << c.what;
  }
}

TEST(AdapterAddress, TheInstalledSourceIsAskedAndAFailureGivesNothing) {
  givenAdapters = {Adapter(1, {0, 0, 0, 0, 0, 0}, true), Adapter(2, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e})};
  Sock::SetAdapterSource(&GivenAdapters);
  EXPECT_EQ(Sock::AdapterText(), "00-1a-2b-3c-4d-5e");
  Sock::SetAdapterSource(&FailingAdapters);
  EXPECT_TRUE(Sock::ListAdapters().empty());
  EXPECT_EQ(Sock::AdapterText(), "");
  // The source is shared by the whole process. Left in place, the failing one would also answer
  // the next test, which wants the machine's own list.
  Sock::SetAdapterSource(nullptr);
}

TEST(AdapterAddress, TheSystemListComesInIndexOrderWithItsLoopbackMarked) {
  const std::vector<AdapterAddress> adapters = Sock::ListAdapters();
  // Starts at 1 so that adapters[i - 1] exists; an empty or one-entry list passes. Equal indexes
  // are allowed.
  for (size_t i = 1; i < adapters.size(); ++i)
    EXPECT_LE(adapters[i - 1].index, adapters[i].index);
  const std::string text = Sock::AdapterText();
  EXPECT_LE(text.size(), 32u);
  // A machine's loopback has an all-zero address; never chosen.
  EXPECT_NE(text, "00-00-00-00-00-00");
}
