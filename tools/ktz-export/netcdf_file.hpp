#pragma once
// A NetCDF-4 file written through the netCDF C library: every call checked, a failure thrown as
// std::runtime_error naming the file and what was being done; the file is closed when the owner
// goes.
#include <cstddef>
#include <string>
#include <vector>

namespace ktz::exporter {

class NetcdfFile {
public:
    // Creates (replacing) the NetCDF-4 file `path`, in define mode.
    explicit NetcdfFile(const std::string& path);
    ~NetcdfFile();
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;

    int dimension(const std::string& name, std::size_t length); // length 0: unlimited
    // A variable of the netCDF type `type` (NC_FLOAT, NC_DOUBLE, NC_INT, NC_CHAR) over `dims`,
    // deflated (level 4, shuffled) when it has more than one value; chunks of one time step
    // when the first dimension is time-like (`chunk_first_one`).
    int variable(const std::string& name, int type, const std::vector<int>& dims, bool chunk_first_one = false);
    void text(int var, const std::string& name, const std::string& value); // var NC_GLOBAL: global
    void number(int var, const std::string& name, double value);
    void numbers(int var, const std::string& name, const std::vector<double>& values);
    void float_number(int var, const std::string& name, float value); // a float attribute (_FillValue)
    void int_numbers(int var, const std::string& name, const std::vector<int>& values);
    void end_definitions();

    void put(int var, const std::vector<double>& values);
    void put(int var, const std::vector<float>& values);
    void put(int var, const std::vector<int>& values);
    void put_text(int var, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
                  const std::string& text);
    // One block of a float variable.
    void put(int var, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
             const std::vector<float>& values);
    void close();

    const std::string& path() const { return path_; }

private:
    void check(int status, const std::string& what) const;
    std::string path_;
    int id_ = -1;
};

} // namespace ktz::exporter
