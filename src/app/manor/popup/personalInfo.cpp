/*
 * Fills a popup from an apprentice record: the file-scope registration ties the view to kPath, the
 * constructor names the layout, and onCreate copies the record's fields into the layout's named
 * nodes.
 */
#include "app/manor/popup/personalInfo.h"

#include "app/manager/ManorRecords.h"
#include "app/manor/ManorTools.h"

namespace fw {

namespace {

const RegisterView<personalInfo> registration(personalInfo::kPath);

}  // namespace

personalInfo::personalInfo(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void personalInfo::onCreate(const EventArgs& args) {
    // Index 1 is the second argument, after the kind; without a record the layout keeps its own
    // contents.
    const auto* record = args.get<ManorApprentice>(1);
    if (!record) return;
    eng::Node& root = *getResourceNode();
    manortools::showHead(root, "headClip", record->head);
    manortools::setText(root, "fontName", manortools::shortName(record->nick_name));
    manortools::setText(root, "fontLv", std::to_string(record->player_lev));
    manortools::setText(root, "fontToday", manortools::yuan(record->today_tec));
    manortools::setText(root, "fontYesterday", manortools::yuan(record->last_tec));
    manortools::setText(root, "fontTotal", manortools::yuan(record->all_tec));
}

}  // namespace fw
