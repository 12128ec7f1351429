// What the manor's screens share: a player's avatar in the manor's round clip, names cut
// to the manor's width, and amounts in yuan.
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace fw::manortools {

inline constexpr const char* kStencil = "zhuangyuan/td_txd.png";
inline constexpr const char* kDefaultHead = "zhuangyuan/head_default.png";
inline constexpr double kNameWidth = 6;

// The avatar of the address in the manor's clip, in the node of that name below `root`.
void showHead(eng::Node& root, const char* name, const std::string& address);
// Sets the text of the label of that name below `root`, when there is one.
void setText(eng::Node& root, const char* name, const std::string& text);
// A name cut to the manor's width, with the ellipsis when cut.
std::string shortName(const std::string& name);
// 10000 units to the yuan: "1.50元".
std::string yuan(double amount);

}  // namespace fw::manortools
