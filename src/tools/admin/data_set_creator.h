// create-dataset of the administration program: the data-set creation library
// (creation/data_set_creator.h) on the system database and the file names of this computer's
// product installation.
#pragma once

#include <string>

#include "creation/data_set_creator.h"

namespace zr::admin {

struct AdminContext;

using creation::DataSetLocation;
using creation::DataSetShape;
using creation::GrantMode;
using creation::memberFolderName;
using creation::validateDataSet;

/// The creation site of `ctx`: its system database, connection and file names.
creation::CreationSite creationSite(const AdminContext& ctx);

/// Creates the data set; AdminError when there is no system database yet or the creation fails.
DataSetLocation createDataSet(const AdminContext& ctx, const DataSetShape& shape);

/// The folder of the existing data set in `slot` (member 0) or of its member; AdminError when
/// the data list has no such data set.
std::string dataSetFolder(const AdminContext& ctx, int slot, int member);

}  // namespace zr::admin
