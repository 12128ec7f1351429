/*
 * Fills the inviter's card once, on creation, from the record ManorDataMgr already holds; it sends
 * no request and does not listen for changes, so a record that arrives later shows only when the
 * view is opened again.
 */
#include "app/manor/popup/InvitationCode.h"

#include "G.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manor/ManorTools.h"
#include "app/models/MainGame.h"

namespace fw {

namespace {

const RegisterView<InvitationCode> registration(InvitationCode::kPath);

}  // namespace

InvitationCode::InvitationCode(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void InvitationCode::onCreate(const EventArgs&) {
    const auto& superior = G::MainGame().get<ManorDataMgr>().getBindUserData();
    // Returning before any node is touched keeps the layout's placeholder intact.
    if (!superior) return;
    eng::Node& root = *getResourceNode();
    manortools::showHead(root, "head", eng::json::getString(*superior, "head"));
    manortools::setText(root, "fontName",
                        manortools::shortName(eng::json::getString(*superior, "name")));
    manortools::setText(root, "fontLv",
                        "等级Lv." + std::to_string(eng::json::getInt(*superior, "level")));
}

}  // namespace fw
