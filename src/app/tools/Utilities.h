// Small shared operations: the click sound, value helpers (deep copy, digit test, stable
// sort, base conversion, interpolation, thousands separators, progress fractions), JSON
// files and the tools' error report.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tools/Formatting.h"
#include "engine/base/Json.h"

namespace eng {
class Program;
}

namespace fw::tools {

// Plays "sound/click.mp3" and gives the effect's id, -1 when effects are off, or nothing.
std::optional<int> playPressButtonSound();

// A deep copy of a record; an absent one gives an empty record.
eng::Json copyTab(const eng::Json* record);
// ASCII digits only; the empty text counts.
bool isPureNumber(std::string_view text);

// Stable insertion sort in place. `before(a, b)` is asked with the moving element first
// and its left neighbour second; a move stops at an identical (equal) neighbour. A
// comparator that is no strict ordering never makes the sort fail.
template <class T, class Before>
std::vector<T>& tableSort(std::vector<T>& list, Before&& before) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            if constexpr (std::equality_comparable<T>) {
                if (list[j] == list[j - 1]) break;
            }
            if (!before(list[j], list[j - 1])) break;
            std::swap(list[j], list[j - 1]);
        }
    }
    return list;
}

// The value's digits in a base from 2 to 36 ("0"-"9", then "A"-"Z", or "a"-"z" when
// `upper` is false); base 10 gives the value's plain text; a value below 1 after rounding
// gives "0".
std::string ConvertDec2X(double value, int base, bool upper = true);
// The whole number a text writes in a base from 2 to 36, or nothing.
std::optional<double> ConvertStr2Dec(std::string_view text, int base);

// With the display configuration's debug level at 2 or more, raises the message;
// otherwise does nothing.
void error(const std::string& message);

// A GPU program from the common vertex program "shaders/commonvs.glsl" and the pixel
// program at `path`, added to the program cache under the path; null (after `error`) when a
// text is missing or does not build.
std::shared_ptr<eng::Program> createPixelShader(const std::string& path);
// The same without `error`: on failure null, with the message in `failure`.
std::shared_ptr<eng::Program> buildPixelShader(const std::string& path, std::string& failure);

double lerp(double x, double y, double s);
ColorF lerpColor(const ColorF& a, const ColorF& b, double s);

// Writes the value as JSON text, replacing the file (atomically); false when it could not.
bool write_file(const eng::Json& value, const std::string& path, unsigned mode = 0644);
// The decoded value of a JSON file found through the search list; nothing for a missing,
// empty or invalid file.
std::optional<eng::Json> read_file(const std::string& path);

// The number rounded (halves upward) with a separator every three digits: 1,234,567.
std::string splitScoreToStr(double n, std::string_view separator = ",");
// A text that is no number counts as 0.
std::string splitScoreToStr(std::string_view n, std::string_view separator = ",");
// x / y, in steps of 1/r when r is given; 0 when both are 0.
double makeProgress(double x, double y, std::optional<double> r = std::nullopt);

}  // namespace fw::tools
