// Fills the placeholders of the client's own texts (hint codes, UI texts) with values.
// The text is walked, never handed to a formatting function: a percent sign, an optional
// run of flags and width digits, an optional "." with precision digits, and a letter form a
// placeholder; the n-th placeholder takes the n-th value and a missing value gives the
// empty text. "%%" is a percent sign; a percent sign followed by anything else stands for
// itself. Texts from the server (a facility's description) are filled the same way: the
// text never reaches a formatting function.
//   %s  the value as it is (a number in plain number text)
//   %d  the value as a whole number (cut towards zero), padded as the flags and width say;
//       a text that is no number stands as it is
//   %f  the value as a number with the precision's decimals (6 without one), rounded;
//       a text that is no number stands as it is
//   %g  the value read as a number (0 when it is not one) as a count text (formateScoreStr)
// Any other letter takes the value as %s does.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

using TextValue = std::variant<std::string, double>;

std::string fillPlaceholders(std::string_view text, const std::vector<TextValue>& values);

}  // namespace fw
