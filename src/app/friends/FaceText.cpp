/*
 * Cuts a message into text and face codes and turns the runs into rich-text markup. runs() does
 * the scanning with codeAt(), and markup() escapes the text runs and builds image elements from
 * the face table.
 */
#include "app/friends/FaceText.h"

#include "app/widgets/RichTextMarkup.h"

namespace fw::faces {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The face number of a code starting at `at` ("</" digits ">") and the code's length; a run
// of digits longer than any face number is read as "not a face".
std::optional<std::pair<int, std::size_t>> codeAt(std::string_view s, std::size_t at) {
    if (s.compare(at, 2, "</") != 0) return std::nullopt;
    std::size_t i = at + 2;
    int number = 0;
    bool big = false;
    while (i < s.size() && isDigit(s[i])) {
        number = number * 10 + (s[i] - '0');
        // Holding the number at 21 keeps a long run of digits from overflowing the int: "</999>"
        // goes 9, 99, then stays at 21 with `big` set.
        if (number > kFaceCount) {
            big = true;
            number = kFaceCount + 1;
        }
        ++i;
    }
    if (i == at + 2 || i >= s.size() || s[i] != '>') return std::nullopt;
    // Zero marks a well-formed code without a face, unlike nullopt for no code at all. "</0>"
    // gives 0 and length 4, so runs() can take it over whole as text.
    if (big || number < 1) return std::make_pair(0, i + 1 - at);
    return std::make_pair(number, i + 1 - at);
}

}  // namespace

std::optional<std::string> facePath(int face) {
    if (face < 1 || face > kFaceCount) return std::nullopt;
    return std::string("popup/TalkMsg/") + faceTab[static_cast<std::size_t>(face - 1)] + ".png";
}

std::string faceCode(int face) {
    return "</" + std::to_string(face) + ">";
}

std::vector<Run> runs(std::string_view message) {
    std::vector<Run> out;
    auto addText = [&out](std::string_view t) {
        if (t.empty()) return;
        if (!out.empty() && out.back().face == 0) {
            out.back().text += t;
        } else {
            out.push_back({std::string(t), 0});
        }
    };
    std::size_t i = 0;
    while (i < message.size()) {
        const std::size_t next = message.find("</", i);
        if (next == std::string_view::npos) {
            addText(message.substr(i));
            break;
        }
        addText(message.substr(i, next - i));
        const auto code = codeAt(message, next);
        if (!code) {
            // Only the two opening characters are consumed, so a code right behind them is still
            // found: "</</7>" gives the text "</" and then face 7.
            addText(message.substr(next, 2));
            i = next + 2;
        } else if (code->first == 0) {
            addText(message.substr(next, code->second));
            i = next + code->second;
        } else {
            out.push_back({std::string(message.substr(next, code->second)), code->first});
            i = next + code->second;
        }
    }
    return out;
}

std::string oneLine(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (char c : message) {
        if (c != '\n' && c != '\r') out.push_back(c);
    }
    return out;
}

std::string markup(std::string_view message) {
    std::string out;
    for (const Run& r : runs(message)) {
        if (r.face == 0) {
            out += richtext::escape(r.text);
        } else {
            // runs() gives a nonzero face only from 1 to 20, so facePath() has a value here.
            out += "<image>" + *facePath(r.face) + "</image>";
        }
    }
    return out;
}

}  // namespace fw::faces
