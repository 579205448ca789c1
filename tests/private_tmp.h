// Where a test writes a file it names itself: a folder of the build tree. A fixed name in the
// shared /tmp may belong to another user, or to another run of the tests at the same time.
#pragma once
#include <filesystem>
#include <string>

namespace kvtest {

inline std::string private_tmp(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(KV_BINARY_DIR) / "test_tmp";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace kvtest
