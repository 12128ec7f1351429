// Faces in the messages players leave each other: "</" + a face number in decimal digits
// (leading zeros allowed) + ">". Numbers 1 to 20 name the pictures of the fixed face table;
// any other code is plain text. A message is never read as markup: its text runs are
// escaped and its faces become image elements whose names come only from the table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::faces {

inline constexpr int kFaceCount = 20;
inline constexpr std::array<const char*, kFaceCount> faceTab = {
    "bq_bd", "bq_bs",  "bq_dy",  "bq_fn", "bq_gg", "bq_gz", "bq_hj", "bq_hs", "bq_jy", "bq_kb",
    "bq_kx", "bq_mmt", "bq_nmj", "bq_qq", "bq_tt", "bq_wn", "bq_wq", "bq_xq", "bq_yw", "bq_zy"};

// The picture of face 1..20 ("popup/TalkMsg/bq_bd.png"); nothing for any other number.
std::optional<std::string> facePath(int face);
// The code that stands for face n in a message ("</7>").
std::string faceCode(int face);

// One piece of a message: a text run, or a face (1..20).
struct Run {
    std::string text;
    int face = 0;
    bool operator==(const Run&) const = default;
};
// The message cut into text runs and faces, in order; neighbouring text joins into one run.
std::vector<Run> runs(std::string_view message);

// The message without its line breaks ("\r" and "\n").
std::string oneLine(std::string_view message);
// The message as rich-text markup: the text escaped, each face an image element of the table.
std::string markup(std::string_view message);

}  // namespace fw::faces
