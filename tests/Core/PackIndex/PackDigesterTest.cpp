#include "Core/PackIndex/PackDigester.h"

#include <gtest/gtest.h>

#include "Core/Pack/MD5.h"
#include "PackFixture.h"

using namespace packfixture;

namespace {

TEST(PackDigester, EveryFileGetsTheDigestOfItsBytesWhoeverHashesIt) {
  TempFolder tmp("digester");
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> contents;
  for (size_t i = 0; i < 24; ++i) {
    contents.push_back(StoredBytes(static_cast<uint32_t>(i), i * 4099 + (i == 5 ? (1u << 20) + 3 : 0)));
    const std::string name = "f" + std::to_string(i);
    WriteAll(tmp.System() / name, contents.back());
    paths.push_back(tmp.Path(name));
  }
  paths.push_back(tmp.Path("missing"));

  PackDigester digester(paths, 3);
  for (size_t i = 0; i < contents.size(); ++i) {
    uint8_t expected[16];
    MD5::DigestBuffer(contents[i].data(), static_cast<uint32_t>(contents[i].size()), expected);
    // The caller takes some files itself; a claimed file is not hashed
    // by a worker, and Get of it hashes it here.
    const bool mine = i % 3 == 0 && digester.Claim(i);
    const PackDigester::Result r = digester.Get(i);
    EXPECT_TRUE(r.ok) << i;
    EXPECT_EQ(r.length, contents[i].size()) << i << (mine ? " (claimed)" : "");
    EXPECT_TRUE(std::equal(expected, expected + 16, r.md5)) << i;
  }
  EXPECT_FALSE(digester.Get(contents.size()).ok);
  EXPECT_FALSE(digester.Claim(0)); // taken already
}

} // namespace
