#pragma once
// The model's own steps on top of the Zarn library, shared by every writer of solution, hot-start
// and statistics files: open-or-create a folder or a dataset group (a failure stops the run), and
// the reference time that every written dataset carries.
#include <string>
#include <string_view>

#include "output/outputs.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

struct Model;
struct Settings;

enum class DatasetKind { scalar = 1, vector = 2 };

// Opens the output file `name` for reading and writing, or creates it with its "MULTI DATASETS"
// group named after the grid's datasets folder and carrying that folder's GUID, which ties the
// file's datasets to the grid. Neither is checked here: a file that can be neither opened nor
// created stops the run at its first group or dataset (the returned file is then not open).
zarn::File open_create_output_file(const std::string& name, const Model& m);

// OPEN_CREATE_GROUP: opens the group at `path` under `parent`, or creates it as a "Generic"
// folder. When neither works the run stops (FatalError) with "ERROR: CANNOT CREATE <path> DATASET".
zarn::Group open_create_group(const zarn::Object& parent, std::string_view path);

// OPEN_CREATE_DATASET: opens the dataset group `name` under `parent` and uses it as it is, or
// creates it (units "none", the given time units, deflate level 0) with the run's "Reftime",
// the "nullvalue" property -999 and its location codes: cell centres for a scalar; local I/J
// components on the I and J faces for a vector (cell centres with VECTOR_OUTPUT_AT_CENTERS).
// When it cannot be created the run stops with "ERROR: COULD NOT CREATE DATASET - <name>".
zarn::Group open_create_dataset(const zarn::Object& parent, std::string_view name, DatasetKind kind,
                                std::string_view time_units, const Model& m);

// COMPUTE_REFTIME: time zero of the run from STARTING_JDATE (two-digit year, three-digit day of
// the year) and the whole hours of STARTING_JDATE_HOUR. The driver keeps it in m.outputs.reftime.
RefTime compute_reftime(const Settings& s);

} // namespace ktz
