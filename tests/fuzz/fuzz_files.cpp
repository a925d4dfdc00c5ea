/*
 * Keeps one scratch folder per process, created on the first call of scratch_dir and removed at
 * normal exit by the destructor of its static holder. Inputs are cut at the separator line, and
 * each part overwrites the file of its name; names without a part are deleted.
 */
#include "fuzz_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ktz::fuzz {

namespace {

std::string make_scratch_dir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ktz-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the created folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    return pattern;
}

struct ScratchDir {
    std::string path = make_scratch_dir();
    ~ScratchDir()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal at exit from throwing out of the
        // destructor.
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratch_dir()
{
    static const ScratchDir dir;
    return dir.path;
}

std::string write_scratch(const std::string& name, std::string_view bytes)
{
    const std::string path = scratch_dir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the scratch file " + path);
    return path;
}

void remove_scratch(const std::string& name)
{
    std::remove((scratch_dir() + "/" + name).c_str());
}

std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size, std::size_t max_parts)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // Stops one short of max_parts so the final push keeps the remainder: with max_parts 2,
    // "a\n@@@\nb\n@@@\nc" gives "a" and "b\n@@@\nc".
    while (parts.size() + 1 < max_parts) {
        const std::size_t cut = rest.find(kFileSeparator);
        if (cut == std::string_view::npos) break;
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + kFileSeparator.size());
    }
    parts.push_back(rest);
    return parts;
}

void write_parts(const std::vector<std::string_view>& parts, const std::vector<std::string>& names)
{
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k < parts.size())
            write_scratch(names[k], parts[k]);
        else
            remove_scratch(names[k]);
    }
}

} // namespace ktz::fuzz
