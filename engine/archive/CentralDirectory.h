// A reader of a zip archive's central directory as it is stored, byte for byte: the entry
// names exactly as written (the zip library hands names over as C texts and changes some
// bytes on the way, a NUL above all), and the names of their Unicode-path extra fields.
// Extraction compares these with what the library reads, so that no name reaches the disk
// in a form the archive did not hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng::archive {

struct StoredName {
    // The name field of the central directory entry.
    std::string name;
    // The name of the entry's Unicode-path extra field (0x7075), when it has one.
    std::optional<std::string> unicodeName;
};

// The entries of the archive's central directory, in order; nothing when the file is not
// an archive whose end record and directory can be read whole (ZIP64 included).
std::optional<std::vector<StoredName>> readStoredNames(const std::string& zipPath);

}  // namespace eng::archive
