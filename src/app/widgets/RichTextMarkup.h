// The markup of formatted texts. A text is untagged runs and elements; an element is an
// opening tag ("<" + name + attribute text up to the first ">"), its content up to the first
// closing tag of the same name, and that closing tag. Elements do not nest: the kinds are
// searched in a fixed order (colour, image, inpng, link, Outline) and the first kind found
// anywhere in the text splits it at its leftmost element.
//
// The markup is data: attribute texts are read by the fixed rules below, and the only effects
// a text can have are those of its link elements, which are checked against a fixed list of
// events and against the form of a web address before they do anything.
//
// Texts from outside (nicknames, typed input, values filled into a text) go into markup
// through escape(), so that they show as they are and never open an element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace fw::richtext {

enum class E_ItemType {
    NormalText = 1,  // untagged text
    ColorText = 2,   // "<color ...>text</color>"
    AutoImage = 3,   // "<image scale>name</image>": scaled to the line height
    BaseInpng = 4,   // "<inpng scale>name</inpng>": at its own size
    LinkText = 5,    // "<link {record}>text</link>"
    LineText = 6,    // "<Outline nine numbers>text</Outline>"
};

// One piece of a parsed text: its kind, its content (the text, or the image's name) and the
// attribute text of its opening tag, read by the parsers below when it is laid out.
struct Item {
    E_ItemType type = E_ItemType::NormalText;
    std::string content;
    std::string attributes;
    bool operator==(const Item&) const = default;
};

// "&lt;" and "&gt;" as the brackets they stand for; decoded brackets form tags.
std::string decodeBrackets(std::string_view text);
// The items of a text in the order of the text (an empty text is one empty untagged item).
// Contents come back with the escapes of escape() undone.
std::vector<Item> parseData(std::string_view text);

// A text shown exactly as it is when put into markup: "&", "<" and ">" are written as
// "&#38;", "&#60;" and "&#62;", which the parser takes back only after the elements have been
// found, so they can never form a tag.
std::string escape(std::string_view plain);
// The reverse of escape(), applied to the contents of parsed items.
std::string unescape(std::string_view content);

struct TextColor {
    eng::Color3B color;
    float fontSize = 0.f;
    bool operator==(const TextColor&) const = default;
};
// Colour attributes: "r,g,b[,size]" (each piece read by its first run of digits, 0 when it
// has none), or "#RRGGBB[,size]". Anything else gives the defaults; a size piece without
// digits gives the default size.
TextColor parseTextColor(std::string_view attributes, eng::Color3B defaultColor, float defaultSize);

// Image attributes: a decimal number (blanks around it allowed) is the scale.
std::optional<double> parseImageScale(std::string_view attributes);

struct LinkPragmas {
    std::optional<eng::Color3B> color;
    std::optional<double> fontSize;
    std::optional<std::string> eventName;
    bool operator==(const LinkPragmas&) const = default;
};
// Link attributes: a record "{ key = value, ... }" whose values are quoted texts, decimal
// numbers or colours written as name(r, g, b). Known keys are color, fontSize and eventName;
// a value of the wrong kind counts as absent; text of any other form gives an empty record.
LinkPragmas parseLinkPragmas(std::string_view attributes);

struct LineColor {
    eng::Color3B textColor;
    std::optional<float> fontSize;
    // Present only when all nine numbers are given.
    std::optional<eng::Color4B> outlineColor;
    std::optional<float> outlineWidth;
    bool operator==(const LineColor&) const = default;
};
// Outline attributes: "r,g,b,size,or,og,ob,oa,width", each piece read by its digits.
LineColor parseLineColor(std::string_view attributes);

// The events a link may emit: those the client's own texts use.
const std::vector<std::string>& linkEvents();
bool isLinkEvent(std::string_view name);
// Whether a link's content is meant as a web address (it begins with http:// or https://).
bool looksLikeWebAddress(std::string_view content);
// Whether an image name names a resource of the package: a relative path (no leading "/",
// no empty, "." or ".." segment, no backslash, ":" or control character).
bool isResourceImageName(std::string_view name);

}  // namespace fw::richtext
