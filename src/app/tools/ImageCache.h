// Pictures downloaded from web addresses (avatars, QR codes), kept as files under
// ".cache/" in the writable directory: one file per address, named by the MD5 of the
// address followed by ".jpg". The file is the cache entry: there is no index and no expiry.
//
// Only well-formed http and https addresses are cached. A download goes to a temporary
// file renamed into place when it arrived whole, so a broken download never becomes an
// entry; several requests for one address share one download.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace fw::cache {

using Done = std::function<void(bool ok, const std::string& path)>;

// The largest picture kept.
inline constexpr std::uint64_t kMaxBytes = 8ull << 20;

// The cache directory, ending in '/' (created on first use).
std::string directory();
// Whether the address has an entry, and the entry's path ("" for an address that cannot
// be cached).
std::pair<bool, std::string> check(const std::string& address);
// The entry's path: at once when cached, else after downloading; (false, "") for an
// address that cannot be cached or a failed download.
void get(const std::string& address, Done done);
// Deletes the address's entry; its path when a file was deleted, else "".
std::string remove(const std::string& address);

}  // namespace fw::cache
