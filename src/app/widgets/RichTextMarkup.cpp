/*
 * Turns marked-up text into a flat list of items and reads the attribute texts of tags into
 * colours, sizes, scales and link records. parseData finds elements kind by kind and undoes the
 * escapes of a content only once its bounds are fixed. Attribute texts stay raw in the items until
 * a caller hands them to the parse function of their kind. Input that does not fit a form gives
 * defaults or absent fields. Brackets written as entities form tags only if decodeBrackets has run
 * before parseData.
 */
#include "app/widgets/RichTextMarkup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "app/tools/Formatting.h"
#include "app/update/GlobalHelpers.h"

namespace fw::richtext {

namespace {

// The opening form has no ">", because the attribute text follows the name directly. Both forms
// are matched with case.
struct ElementKind {
    E_ItemType type;
    std::string_view open;
    std::string_view close;
};

// In the order in which they are looked for.
constexpr std::array<ElementKind, 5> kKinds{{
    {E_ItemType::ColorText, "<color", "</color>"},
    {E_ItemType::AutoImage, "<image", "</image>"},
    {E_ItemType::BaseInpng, "<inpng", "</inpng>"},
    {E_ItemType::LinkText, "<link", "</link>"},
    {E_ItemType::LineText, "<Outline", "</Outline>"},
}};

// Offsets count from the start of the text given to findElement, not from its search position, so
// parseFrom can use them directly for cutting.
struct Found {
    std::size_t begin = 0;  // the "<" of the opening tag
    std::size_t end = 0;    // one past the closing tag
    Item item;
};

// The first element of the kind at or after `from`. The first opening tag is the only one
// that can start the leftmost element: any later one would find its ">" and its closing tag
// after those of the first.
std::optional<Found> findElement(std::string_view text, std::size_t from, const ElementKind& k) {
    std::size_t open = text.find(k.open, from);
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t attrs = open + k.open.size();
    std::size_t gt = text.find('>', attrs);
    if (gt == std::string_view::npos) return std::nullopt;
    // Searching after the ">" keeps a closing tag inside the attribute text from ending the
    // element.
    std::size_t close = text.find(k.close, gt + 1);
    if (close == std::string_view::npos) return std::nullopt;
    Found f;
    f.begin = open;
    f.end = close + k.close.size();
    f.item.type = k.type;
    // The blank after the name stays in: "<color 1,2,3>" gives " 1,2,3".
    f.item.attributes = std::string(text.substr(attrs, gt - attrs));
    // Unescaping must wait until the bounds are known; done earlier, an escaped "<" could open or
    // close a tag.
    f.item.content = unescape(text.substr(gt + 1, close - gt - 1));
    return f;
}

void addText(std::vector<Item>& out, std::string_view text) {
    out.push_back({E_ItemType::NormalText, unescape(text), {}});
}

// Parses `text` using the kinds from `first` on; the kinds before it occur nowhere in it.
// Text before an element holds only kinds of lower priority than the element's, so the
// recursion is at most one level per kind; the text after it is walked by the loop.
void parseFrom(std::string_view text, std::size_t first, std::vector<Item>& out) {
    // Example: in "a<link {}>b</link><color 1,2,3>c</color>" the colour element is found first.
    // The text before it is parsed from the next kind on, which gives "a" and the link, and then
    // the colour item is added, so the items keep the order of the text.
    std::size_t at = 0;
    std::size_t kind = first;
    while (kind < kKinds.size()) {
        auto found = findElement(text, at, kKinds[kind]);
        if (!found) {
            // The kind advances only when none is left after `at`; after a hit the same kind is
            // searched again.
            ++kind;
            continue;
        }
        // The test avoids an empty untagged item between two adjacent elements.
        if (found->begin > at) parseFrom(text.substr(at, found->begin - at), kind + 1, out);
        out.push_back(std::move(found->item));
        at = found->end;
        // Without this return, a text ending in an element would get an extra empty item. An empty
        // text never gets here and still yields its one item below.
        if (at == text.size()) return;
    }
    addText(out, text.substr(at));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first run of decimal digits, as a whole number (saturated), or nothing.
std::optional<std::uint64_t> digitsOf(std::string_view piece) {
    // Signs, points and other characters only delimit the digits: "-12.5" gives 12.
    auto it = std::find_if(piece.begin(), piece.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (it == piece.end()) return std::nullopt;
    constexpr std::uint64_t kCap = 1'000'000'000;
    std::uint64_t v = 0;
    for (; it != piece.end() && std::isdigit(static_cast<unsigned char>(*it)); ++it) {
        // Capping at every step keeps v * 10 far below the 64-bit limit, however many digits
        // follow; "99999999999" gives 1000000000.
        v = std::min(kCap, v * 10 + static_cast<std::uint64_t>(*it - '0'));
    }
    return v;
}

// An absent number counts as 0 and a large one is clamped: 300 becomes 255.
std::uint8_t channel(std::optional<std::uint64_t> v) {
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(v.value_or(0), 255));
}

std::optional<float> sizeOf(std::string_view piece) {
    auto v = digitsOf(piece);
    // Zero counts as no size, so callers fall back to their default.
    if (!v || *v == 0) return std::nullopt;
    return static_cast<float>(*v);
}

// A hexadecimal number, blanks around it allowed (higher digits wrap away).
std::optional<std::uint64_t> hexNumber(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        int d = std::isdigit(static_cast<unsigned char>(c))
                    ? c - '0'
                    : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // Each digit shifts the earlier ones up by four bits: "fF" gives 15, then 15 * 16 + 15 =
        // 255.
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

// ---- the link record

class RecordReader {
  public:
    // Keeps only a view, so the attribute text must outlive the reader.
    explicit RecordReader(std::string_view s) : s_(s) {}

    // All or nothing: one malformed entry discards the fields already read. A comma must be
    // followed by another entry, so "{a=1,}" is rejected while "{}" is accepted.
    std::optional<LinkPragmas> read() {
        LinkPragmas out;
        skipBlanks();
        if (!eat('{')) return std::nullopt;
        skipBlanks();
        if (eat('}')) return finish(out);
        while (true) {
            if (!entry(out)) return std::nullopt;
            skipBlanks();
            if (eat('}')) return finish(out);
            if (!eat(',')) return std::nullopt;
        }
    }

  private:
    // A successful value() sets exactly one of the three; entry() relies on this to leave a value
    // of the wrong kind absent.
    struct Value {
        std::optional<std::string> text;
        std::optional<double> number;
        std::optional<eng::Color3B> color;
    };

    std::optional<LinkPragmas> finish(const LinkPragmas& out) {
        skipBlanks();
        // Anything but blanks after the closing brace rejects the record.
        return at_ == s_.size() ? std::optional<LinkPragmas>(out) : std::nullopt;
    }

    bool entry(LinkPragmas& out) {
        skipBlanks();
        std::string_view key = name();
        if (key.empty()) return false;
        skipBlanks();
        if (!eat('=')) return false;
        skipBlanks();
        auto v = value();
        if (!v) return false;
        // Unknown keys must still have a readable value but are then ignored. A repeated key
        // overwrites the earlier one, even with an absent value if the later one is of the wrong
        // kind.
        if (key == "color") out.color = v->color;
        if (key == "fontSize") out.fontSize = v->number;
        if (key == "eventName") out.eventName = v->text;
        return true;
    }

    std::optional<Value> value() {
        Value v;
        if (eat('"')) {
            // Quoted texts have no escapes; the next quote ends them.
            std::size_t end = s_.find('"', at_);
            if (end == std::string_view::npos) return std::nullopt;
            v.text = std::string(s_.substr(at_, end - at_));
            at_ = end + 1;
            return v;
        }
        // Must come before the name branch, since name() also accepts digits and points.
        if (at_ < s_.size() && (s_[at_] == '-' || s_[at_] == '+' || s_[at_] == '.' ||
                                std::isdigit(static_cast<unsigned char>(s_[at_])))) {
            v.number = decimal();
            return v.number ? std::optional<Value>(v) : std::nullopt;
        }
        // The word before the bracket is not compared with anything, so any name introduces a
        // colour.
        if (name().empty()) return std::nullopt;
        skipBlanks();
        if (!eat('(')) return std::nullopt;
        std::array<std::uint8_t, 3> rgb{};
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            skipBlanks();
            auto n = whole();
            if (!n) return std::nullopt;
            rgb[i] = channel(n);
            skipBlanks();
            // A comma must follow the first two channels and the bracket the third, so two or four
            // channels reject the record.
            if (!eat(i + 1 < rgb.size() ? ',' : ')')) return std::nullopt;
        }
        v.color = eng::Color3B{rgb[0], rgb[1], rgb[2]};
        return v;
    }

    std::string_view name() {
        std::size_t start = at_;
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) ||
                                   s_[at_] == '_' || s_[at_] == '.')) {
            ++at_;
        }
        // Empty when no name character is at the cursor, which then has not moved; callers take
        // that as failure.
        return s_.substr(start, at_ - start);
    }

    std::optional<std::uint64_t> whole() {
        std::size_t start = at_;
        while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        if (at_ == start) return std::nullopt;
        return digitsOf(s_.substr(start, at_ - start));
    }

    std::optional<double> decimal() {
        std::size_t start = at_;
        // Reads without a bounds check: value() has already made sure that a character is there.
        if (s_[at_] == '-' || s_[at_] == '+') ++at_;
        std::size_t digits = 0;
        while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
            ++at_;
            ++digits;
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
                ++at_;
                ++digits;
            }
        }
        // Digits on either side of the point count, so "-.5" passes on and "-." does not.
        // Exponents are not read: "1e3" stops after the 1, and the "e" then fails the record.
        if (digits == 0) return std::nullopt;
        return tools::toNumber(s_.substr(start, at_ - start));
    }

    void skipBlanks() {
        while (at_ < s_.size() && isBlank(s_[at_])) ++at_;
    }
    // Moves the cursor only on a match, so callers can try one character after another.
    bool eat(char c) {
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }

    std::string_view s_;
    // Never goes past s_.size(), which keeps the substr calls in range.
    std::size_t at_ = 0;
};

// `from` must not be empty, or the search would match at the same place forever. Inserted text is
// not searched again.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(from, start);
        if (at == std::string::npos) break;
        out.append(s, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

}  // namespace

std::string decodeBrackets(std::string_view text) {
    // The codes written by escape() are different ones, so escaped text passes through unchanged.
    std::string s(text);
    replaceAll(s, "&lt;", "<");
    replaceAll(s, "&gt;", ">");
    return s;
}

// The result is never empty. A tag without its ">" or closing tag stays in the text as written.
std::vector<Item> parseData(std::string_view text) {
    std::vector<Item> out;
    parseFrom(text, 0, out);
    return out;
}

std::string escape(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        switch (c) {
            case '&':
                // "&" has to be escaped too, so that a typed "&#60;" comes back as typed: it
                // becomes "&#38;#60;", which unescape() turns into "&#60;" and not "<".
                out += "&#38;";
                break;
            case '<':
                out += "&#60;";
                break;
            case '>':
                out += "&#62;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view content) {
    constexpr std::array<std::pair<std::string_view, char>, 3> kCodes{
        {{"&#38;", '&'}, {"&#60;", '<'}, {"&#62;", '>'}}};
    std::string out;
    out.reserve(content.size());
    // One pass from left to right that never rereads its output, so each code is undone exactly
    // once.
    for (std::size_t i = 0; i < content.size();) {
        bool replaced = false;
        if (content[i] == '&') {
            for (const auto& [code, c] : kCodes) {
                if (content.substr(i, code.size()) == code) {
                    out += c;
                    i += code.size();
                    replaced = true;
                    break;
                }
            }
        }
        // An "&" that starts none of the three codes is copied as it is.
        if (!replaced) out += content[i++];
    }
    return out;
}

TextColor parseTextColor(std::string_view attributes, eng::Color3B defaultColor,
                         float defaultSize) {
    TextColor out{defaultColor, defaultSize};
    std::vector<std::string> pieces = *split(attributes, ",");
    // A "#" in the first piece selects the hexadecimal form. If its digits are unreadable the
    // default colour stays, but the size piece is still read.
    if (std::size_t hash = pieces[0].find('#'); hash != std::string::npos) {
        if (auto v = hexNumber(std::string_view(pieces[0]).substr(hash + 1))) {
            tools::Rgba c = tools::hexColor(static_cast<std::int64_t>(*v & 0xFFFFFFFFu));
            out.color = {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                         static_cast<std::uint8_t>(c.b)};
        }
        if (pieces.size() > 1) out.fontSize = sizeOf(pieces[1]).value_or(defaultSize);
        return out;
    }
    if (pieces.size() < 3) return out;
    // Example: "255,x,300" gives 255, 0, 255.
    out.color = {channel(digitsOf(pieces[0])), channel(digitsOf(pieces[1])),
                 channel(digitsOf(pieces[2]))};
    if (pieces.size() > 3) out.fontSize = sizeOf(pieces[3]).value_or(defaultSize);
    return out;
}

std::optional<double> parseImageScale(std::string_view attributes) {
    auto v = tools::toNumber(attributes);
    // Zero and negative scales count as no scale.
    if (!v || *v <= 0) return std::nullopt;
    return v;
}

LinkPragmas parseLinkPragmas(std::string_view attributes) {
    // A malformed record gives the same result as "{}": no field set.
    return RecordReader(attributes).read().value_or(LinkPragmas{});
}

LineColor parseLineColor(std::string_view attributes) {
    std::vector<std::string> pieces = *split(attributes, ",");
    // Missing pieces read as absent, which channel() turns into 0; there is no default colour
    // here.
    auto digit = [&](std::size_t i) {
        return i < pieces.size() ? digitsOf(pieces[i]) : std::nullopt;
    };
    LineColor out;
    out.textColor = {channel(digit(0)), channel(digit(1)), channel(digit(2))};
    if (pieces.size() > 3) out.fontSize = sizeOf(pieces[3]);
    // Pieces are counted, not digits: a piece without digits still counts and reads as 0.
    // "255,255,255,24,0,0,0,255,2" gives white text of size 24 with a black outline of alpha 255
    // and width 2.
    if (pieces.size() >= 9) {
        out.outlineColor = eng::Color4B{channel(digit(4)), channel(digit(5)), channel(digit(6)),
                                        channel(digit(7))};
        out.outlineWidth = static_cast<float>(digit(8).value_or(0));
    }
    return out;
}

const std::vector<std::string>& linkEvents() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> kEvents{"ClickUserAgree", "ClickPrivacy"};
    return kEvents;
}

bool isLinkEvent(std::string_view name) {
    const auto& events = linkEvents();
    return std::find(events.begin(), events.end(), name) != events.end();
}

bool looksLikeWebAddress(std::string_view content) {
    return content.starts_with("http://") || content.starts_with("https://");
}

bool isResourceImageName(std::string_view name) {
    if (name.empty()) return false;
    // Unsigned, so that the bytes of UTF-8 characters lie above 0x20; as signed values they could
    // be negative and be refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    }
    const std::vector<std::string> segments = *split(name, "/");
    for (const auto& segment : segments) {
        // Only whole segments are compared: "icons/../a.png" is refused, "icons/a..b.png" is not.
        if (segment.empty() || segment == "." || segment == "..") return false;
    }
    return true;
}

}  // namespace fw::richtext
