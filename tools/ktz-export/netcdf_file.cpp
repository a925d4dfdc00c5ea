/*
 * Wraps the netCDF C calls on one file id. The constructor creates the file in define mode. The
 * dimension, variable and attribute calls lay out its structure, end_definitions switches it to
 * data mode, the put calls write values, and close finishes the file. Every library status goes
 * through check, which throws std::runtime_error carrying the path, the step being done and the
 * library's own message. An id_ of -1 marks a closed file, so close and the destructor never close
 * the same id twice.
 */
#include "netcdf_file.hpp"

#include <netcdf.h>

#include <stdexcept>

namespace ktz::exporter {

NetcdfFile::NetcdfFile(const std::string& path) : path_(path)
{
    // NC_CLOBBER replaces a file already at `path`; a failed create throws from the constructor,
    // so no object is left to use.
    check(nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &id_), "cannot be created");
}

NetcdfFile::~NetcdfFile()
{
    // The status is not checked here, because an exception leaving a destructor would end the
    // program; close() is the checked way to finish.
    if (id_ >= 0) nc_close(id_);
}

void NetcdfFile::check(int status, const std::string& what) const
{
    if (status != NC_NOERR) throw std::runtime_error(path_ + ": " + what + " (" + nc_strerror(status) + ")");
}

int NetcdfFile::dimension(const std::string& name, std::size_t length)
{
    int dim = -1;
    // A length of 0 asks for an unlimited dimension, so a run with no output times gets an
    // unlimited, empty time axis rather than a fixed one of length 0.
    check(nc_def_dim(id_, name.c_str(), length == 0 ? NC_UNLIMITED : length, &dim), "dimension " + name);
    return dim;
}

int NetcdfFile::variable(const std::string& name, int type, const std::vector<int>& dims, bool chunk_first_one)
{
    int var = -1;
    check(nc_def_var(id_, name.c_str(), type, static_cast<int>(dims.size()), dims.data(), &var), "variable " + name);
    // A scalar variable (no dimensions) and a text variable get neither chunking nor compression;
    // every other variable is deflated below, 1-D ones included.
    if (dims.empty() || type == NC_CHAR) return var;
    if (chunk_first_one && dims.size() >= 2) {
        std::vector<std::size_t> chunks;
        for (std::size_t k = 0; k < dims.size(); ++k) {
            std::size_t length = 0;
            check(nc_inq_dimlen(id_, dims[k], &length), "dimension of " + name);
            // The chunk shape is 1 along the first dimension and the full length along the rest,
            // with 1 for an unlimited (length 0) dimension. For example, time×80×120 gives chunks
            // of 1×80×120, one time step each, so writing a single step touches a single chunk.
            chunks.push_back(k == 0 ? 1 : (length == 0 ? 1 : length));
        }
        check(nc_def_var_chunking(id_, var, NC_CHUNKED, chunks.data()), "chunks of " + name);
    }
    // The arguments are shuffle on, deflate on, level 4.
    check(nc_def_var_deflate(id_, var, 1, 1, 4), "compression of " + name);
    return var;
}

void NetcdfFile::text(int var, const std::string& name, const std::string& value)
{
    check(nc_put_att_text(id_, var, name.c_str(), value.size(), value.c_str()), "attribute " + name);
}

void NetcdfFile::number(int var, const std::string& name, double value)
{
    check(nc_put_att_double(id_, var, name.c_str(), NC_DOUBLE, 1, &value), "attribute " + name);
}

void NetcdfFile::numbers(int var, const std::string& name, const std::vector<double>& values)
{
    check(nc_put_att_double(id_, var, name.c_str(), NC_DOUBLE, values.size(), values.data()), "attribute " + name);
}

void NetcdfFile::float_number(int var, const std::string& name, float value)
{
    check(nc_put_att_float(id_, var, name.c_str(), NC_FLOAT, 1, &value), "attribute " + name);
}

void NetcdfFile::int_numbers(int var, const std::string& name, const std::vector<int>& values)
{
    check(nc_put_att_int(id_, var, name.c_str(), NC_INT, values.size(), values.data()), "attribute " + name);
}

void NetcdfFile::end_definitions()
{
    check(nc_enddef(id_), "definitions");
}

void NetcdfFile::put(int var, const std::vector<double>& values)
{
    check(nc_put_var_double(id_, var, values.data()), "values");
}

void NetcdfFile::put(int var, const std::vector<float>& values)
{
    check(nc_put_var_float(id_, var, values.data()), "values");
}

void NetcdfFile::put(int var, const std::vector<int>& values)
{
    check(nc_put_var_int(id_, var, values.data()), "values");
}

void NetcdfFile::put_text(int var, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
                          const std::string& text)
{
    check(nc_put_vara_text(id_, var, start.data(), count.data(), text.c_str()), "text");
}

void NetcdfFile::put(int var, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
                     const std::vector<float>& values)
{
    check(nc_put_vara_float(id_, var, start.data(), count.data(), values.data()), "values");
}

void NetcdfFile::close()
{
    if (id_ < 0) return;
    // id_ is cleared before nc_close so that, if the close fails and throws, the destructor does
    // not close the same id again.
    const int id = id_;
    id_ = -1;
    check(nc_close(id), "cannot be completed");
}

} // namespace ktz::exporter
