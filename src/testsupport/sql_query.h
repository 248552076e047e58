// SQL run by tests to set up and check real databases: one statement, or one query read as
// text, each in a read-committed transaction of its own that is committed at once. Columns are
// read as text (NULL as the empty text) and joined with "|". Database errors throw DbError;
// the forms with a path open their own attachment and end it before they return.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/fb_attachment.h"

namespace zr::testing {

/// Every row of the query, its columns joined with "|".
std::vector<std::string> queryRows(fb::Attachment& att, std::string_view sql);
std::vector<std::string> queryRows(const std::string& database, const fb::ConnectParams& params, std::string_view sql);

/// The first column of every row, joined with "|".
std::string queryText(fb::Attachment& att, std::string_view sql);
std::string queryText(const std::string& database, const fb::ConnectParams& params, std::string_view sql);

void execSql(fb::Attachment& att, std::string_view sql);

}  // namespace zr::testing
