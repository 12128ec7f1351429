// The UI text table: the client's fixed texts by id, 200001 to 200075. Texts with "%s" or
// "%d" are filled by their callers with fillPlaceholders; 200060 holds rich-text markup.
#pragma once

#include <optional>
#include <string_view>

namespace fw {

namespace UiText {
inline constexpr int kFirstId = 200001;
inline constexpr int kLastId = 200075;
// The text of an id, or nothing (without a toast).
std::optional<std::string_view> find(int id);
}  // namespace UiText

namespace tools {
// The text of an id. For an id without a row it shows the toast
// "没有找到ID为 <id> 的描述文件" and gives nothing.
std::optional<std::string_view> getTextById(int id);
// Shows (and logs) "没有找到ID为 <id> 的<what>", the notice of a table without that id.
void showMissingId(int id, std::string_view what);
}  // namespace tools

}  // namespace fw
