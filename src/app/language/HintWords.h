// The hint-code table: the Chinese and English text of each numeric hint code that server
// replies and messages name. The toast of the application object shows the text of a code
// in the client's language column.
#pragma once

#include <optional>
#include <string_view>

namespace fw {

namespace HintWords {

// Positions of the two language columns.
inline constexpr int kChinese = 1;
inline constexpr int kEnglish = 2;
// The column the client shows: the device settings fix the language to simplified Chinese.
inline constexpr int languageType = kChinese;

// The client's own notice that the device could not keep the player's progress.
inline constexpr int kProgressNotSaved = 26;

struct Row {
    std::string_view zh;
    std::string_view en;
};

// The row of a code, or nullptr.
const Row* find(int code);
// The text of a code in a language column; nothing for a code without a row, for a column
// other than the two, and for a text without any non-space character.
std::optional<std::string_view> text(int code, int language = languageType);

}  // namespace HintWords
}  // namespace fw
