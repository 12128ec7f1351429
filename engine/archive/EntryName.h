// Checks of relative paths that come from outside (archive entries, version lists) before
// they are joined to a folder: the result must stay inside that folder.
#pragma once

#include <string_view>

namespace eng::archive {

// A relative file path: '/'-separated segments, none empty, "." or "..", no leading '/',
// and no backslash, colon or NUL anywhere.
bool isSafeRelativePath(std::string_view path);

// An archive entry name: a safe relative path, or one followed by '/' (a folder).
bool isSafeEntryName(std::string_view name);

}  // namespace eng::archive
