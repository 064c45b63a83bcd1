/*
 * Ties a directory on disk to the lifetime of one object: the constructor creates it, the helpers
 * write and read files in it by name, and the destructor deletes it. Paths are kept in system form
 * and converted when handed out.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the test ends. Paths are handed out in program form.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"

class TempFolder {
public:
  TempFolder() {
    // The counter separates folders within one process, the random number those of different
    // processes.
    static std::atomic<int> serial{0};
    m_path = std::filesystem::temp_directory_path() /
             ("corepack_" + std::to_string(std::random_device{}()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    // The overload with an error code does not throw, which matters in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& SystemPath() const { return m_path; }
  std::string ProgramPath(const std::string& name) const { return Os::FromSystemPath((m_path / name).string()); }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The file is closed when the function returns, so the caller can open the returned path at
    // once.
    std::ofstream out(m_path / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return ProgramPath(name);
  }
  std::vector<uint8_t> ReadFile(const std::string& name) const { return TestFiles::ReadBytes(m_path / name); }

private:
  std::filesystem::path m_path;
};
