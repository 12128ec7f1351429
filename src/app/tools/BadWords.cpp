/*
 * Reads the word list as a brace-enclosed run of quoted literals and masks those words in a text.
 * The first request for the words loads the file. Later requests use the list held in one
 * function-local static until loadLexicon runs again. Parsing is all or nothing: the first
 * character that does not fit discards the whole list, never just one word.
 */
#include "app/tools/BadWords.h"

#include <ctime>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace fw::tools {

namespace {

constexpr const char* kLexiconFile = "common/badwords.txt";

// `loaded` means that a load was tried, not that it succeeded: a missing file is not read again at
// each filter call.
struct Lexicon {
    bool loaded = false;
    std::vector<std::string> words;
};

Lexicon& state() {
    static Lexicon l;
    return l;
}

double processorSeconds(std::clock_t since) {
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads one quoted literal starting at the quote `s[i]`; moves i past it.
std::optional<std::string> readLiteral(std::string_view s, std::size_t& i) {
    char quote = s[i++];
    std::string out;
    while (i < s.size()) {
        char c = s[i++];
        if (c == quote) return out;
        if (c == '\n' || c == '\r') return std::nullopt;  // a literal never spans lines
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) return std::nullopt;
        char e = s[i];
        if (e == 'n') {
            out += '\n';
            ++i;
        } else if (e == 't') {
            out += '\t';
            ++i;
        } else if (e >= '0' && e <= '9') {
            // A decimal escape takes at most three digits and stands for one byte: "\065" gives
            // 65, the letter A, and "\0657" gives "A7". A value above 255 fits no byte and refuses
            // the literal.
            int value = 0;
            for (int n = 0; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '9'; ++n, ++i) {
                value = value * 10 + (s[i] - '0');
            }
            if (value > 255) return std::nullopt;
            out += static_cast<char>(value);
        } else {
            out += e;
            ++i;
        }
    }
    return std::nullopt;
}

void skipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && isBlank(s[i])) ++i;
}

}  // namespace

std::optional<std::vector<std::string>> parseLexicon(std::string_view content) {
    // The size test must come first: front() and back() need a non-empty view, and size() - 2
    // would wrap around below 2.
    if (content.size() < 2 || content.front() != '{' || content.back() != '}') {
        return std::nullopt;
    }
    std::string_view body = content.substr(1, content.size() - 2);
    std::vector<std::string> words;
    std::size_t i = 0;
    skipBlanks(body, i);
    while (i < body.size()) {
        if (body[i] != '"' && body[i] != '\'') return std::nullopt;
        auto word = readLiteral(body, i);
        if (!word) return std::nullopt;
        // Empty words must stay out. In changeContainBadWords, find("") would match at `from`
        // without moving it on, and the search would never end.
        if (!word->empty()) words.push_back(std::move(*word));
        skipBlanks(body, i);
        if (i >= body.size()) break;
        if (body[i] != ',' && body[i] != ';') return std::nullopt;
        // Blanks may follow a separator up to the end, so {"a",} gives one word, while {"a",,"b"}
        // is refused because the second comma is no quote.
        ++i;
        skipBlanks(body, i);
    }
    return words;
}

void loadLexicon() {
    std::clock_t start = std::clock();
    Lexicon& l = state();
    l.loaded = true;
    l.words.clear();
    std::string content =
        eng::FileUtils::getInstance().getStringFromFile(kLexiconFile).value_or(std::string{});
    if (content.empty() || content.front() != '{' || content.back() != '}') {
        eng::logWarn("[WARN] load lexicon error!!!");
        return;
    }
    if (auto words = parseLexicon(content)) l.words = std::move(*words);
    eng::logInfo("load time ==> " + std::to_string(processorSeconds(start)));
}

const std::vector<std::string>& lexicon() {
    if (!state().loaded) loadLexicon();
    return state().words;
}

std::string changeContainBadWords(std::string_view text) {
    if (text.empty()) return {};
    std::clock_t start = std::clock();
    std::string current(text);
    // Each word searches the text the earlier words left: with "ab" then "b", "xabb" becomes
    // "x***b" and then "x******".
    for (const std::string& word : lexicon()) {
        std::string next;
        std::size_t from = 0;
        for (std::size_t at = current.find(word); at != std::string::npos;
             at = current.find(word, from)) {
            next.append(current, from, at - from);
            next += "***";
            // Searching on behind the match keeps matches apart: "aa" in "aaa" gives "***a".
            from = at + word.size();
        }
        // Words are never empty, so `from` is 0 only when nothing was found, and the text stays as
        // it is.
        if (from == 0) continue;
        next.append(current, from, std::string::npos);
        current = std::move(next);
    }
    eng::logDebug("excute time ==> " + std::to_string(processorSeconds(start)));
    return current;
}

}  // namespace fw::tools
