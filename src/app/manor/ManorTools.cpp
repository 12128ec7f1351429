/*
 * Small helpers that look a node up by name below a root and fill it, or format text for it; a
 * name that is not found is skipped.
 */
#include "app/manor/ManorTools.h"

#include "app/manager/ManorDataMgr.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/NodeTools.h"
#include "engine/ui/Text.h"

namespace fw::manortools {

void showHead(eng::Node& root, const char* name, const std::string& address) {
    if (eng::Node* place = tools::seekChild(&root, name))
        tools::cacheClippingHeadIcon(place->self(), address, kStencil, kDefaultHead);
}

void setText(eng::Node& root, const char* name, const std::string& text) {
    // A node that is not a Text fails the cast and is left alone as well.
    if (auto* t = dynamic_cast<eng::Text*>(tools::seekChild(&root, name))) t->setString(text);
}

std::string shortName(const std::string& name) {
    return tools::subString(name, kNameWidth);
}

std::string yuan(double amount) {
    return ManorDataMgr::switchSkillUnit(amount) + "元";
}

}  // namespace fw::manortools
