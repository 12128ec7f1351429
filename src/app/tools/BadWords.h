// The forbidden-word filter for texts written by players. The word list is the resource
// "common/badwords.txt": a brace-enclosed list of quoted words separated by commas (or
// semicolons), read as data. It is loaded once per load of the game frame and kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::tools {

// Reads and parses the word list, replacing the current one. A missing or malformed file
// leaves the list empty.
void loadLexicon();
// Every listed word in the text masked by "***", word by word in list order.
std::string changeContainBadWords(std::string_view text);

// The words of a list file's content; nothing when the content is not such a list.
std::optional<std::vector<std::string>> parseLexicon(std::string_view content);
// The words currently in force.
const std::vector<std::string>& lexicon();

}  // namespace fw::tools
