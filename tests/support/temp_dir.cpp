/*
 * Makes a folder with a unique name through mkdtemp and removes it, with everything inside it,
 * when the object is destroyed.
 */
#include "support/temp_dir.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace ktz::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ktz-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer that ends in a null
    // rather than the string's own storage.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TempDir::~TempDir()
{
    // The error_code overload keeps remove_all from throwing while inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const
{
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The stream is checked after writing, so a file that could not be opened or written throws
    // with its path.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace ktz::test
