/*
 * Binds the data-set creation library to this computer's installation. creationSite copies the
 * system database path, connection parameters, file names, slot count and group id from an
 * AdminContext. Both wrappers call requireSystemDatabase before the library call.
 */
#include "tools/admin/data_set_creator.h"

#include "tools/admin/admin_context.h"

namespace zr::admin {

creation::CreationSite creationSite(const AdminContext& ctx) {
  creation::CreationSite site;
  site.env = ctx.env;
  site.systemDatabase = ctx.systemDbPath();
  site.params = ctx.connectParams();
  site.userDbFile = ctx.userDbFile();
  site.infoFileName = ctx.infoFileName();
  site.dataListCount = ctx.dataListCount();
  site.groupId = kGroupId;
  return site;
}

DataSetLocation createDataSet(const AdminContext& ctx, const DataSetShape& shape) {
  requireSystemDatabase(ctx);
  return creation::createDataSet(creationSite(ctx), shape);
}

std::string dataSetFolder(const AdminContext& ctx, int slot, int member) {
  requireSystemDatabase(ctx);
  return creation::dataSetFolder(creationSite(ctx), slot, member);
}

}  // namespace zr::admin
