/*
 * Boils a world folder, a builder program and an optional Game down to a few lines of MD5 digests,
 * so that equal inputs give equal text and two stamps can be compared as strings. The world's
 * files share one running digest, fed names and bytes in sorted order; each program gets a digest
 * of its own.
 */
#include "tools/demo/DemoFolderStamp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Core/Pack/MD5.h"

namespace Demo {

namespace {

namespace fs = std::filesystem;

void DigestInto(MD5& md5, const std::string& text) {
  MD5::Update(md5, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
}

// The file's bytes into the digest, read in large pieces.
void DigestFileInto(MD5& md5, const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::vector<char> piece(1 << 20);
  while (in) {
    // The last read usually comes up short and ends the loop, but gcount still tells how many
    // bytes arrived, so that tail is digested too.
    in.read(piece.data(), std::streamsize(piece.size()));
    MD5::Update(md5, reinterpret_cast<const uint8_t*>(piece.data()), uint32_t(in.gcount()));
  }
  if (in.bad())
    throw std::runtime_error("cannot read " + path.string());
}

std::string Hex(MD5& md5) {
  uint8_t digest[16];
  MD5::Final(md5, digest);
  char hex[33];
  MD5::ToHexString(hex, digest, false);
  return hex;
}

std::string FileDigest(const fs::path& path) {
  MD5 md5;
  DigestFileInto(md5, path);
  return Hex(md5);
}

} // namespace

std::string DemoFolderStampText(const std::string& worldFolder, const std::string& builder, const std::string& game) {
  // The world: every file's name and bytes, in the order of their names.
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(worldFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file())
      files.push_back(it->path());
  if (ec)
    throw std::runtime_error("cannot read the world folder " + worldFolder + ": " + ec.message());
  // Directory iteration has no fixed order, and the digest depends on the order.
  std::sort(files.begin(), files.end());
  MD5 world;
  for (const fs::path& file : files) {
    // A path relative to the world folder keeps the digest the same when that folder is moved.
    DigestInto(world, fs::relative(file, worldFolder).generic_string() + '\n');
    DigestFileInto(world, file);
  }
  std::string text = "demo folder stamp 1\nworld " + Hex(world) + "\nbuilder " + FileDigest(builder) + "\n";
  if (!game.empty())
    text += "game " + FileDigest(game) + "\n";
  return text;
}

} // namespace Demo
