// Loads committed .vox fixtures from tests/data/vox (source root from PS_SOURCE_DIR or the cwd).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vox_test {

inline std::string fixture_path(const std::string& name) {
    const char* root = std::getenv("PS_SOURCE_DIR");
    return std::string(root && *root ? root : ".") + "/tests/data/vox/" + name;
}

inline std::vector<std::uint8_t> load_fixture(const std::string& name) {
    std::ifstream in(fixture_path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vox_test
