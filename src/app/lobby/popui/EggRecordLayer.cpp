/*
 * Fills a list with fixed sample rows cloned from one row of the layout, and leaves the page as it
 * is when the list or that row is absent.
 */
#include "app/lobby/popui/EggRecordLayer.h"

#include <algorithm>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<EggRecordLayer> registration(EggRecordLayer::kPath);
constexpr int kLastDay = 7;

void setText(eng::Node& row, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(row.getChildByName(name))) t->setString(text);
}

}  // namespace

EggRecordLayer::EggRecordLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { closeView(); });
}

std::string EggRecordLayer::sampleDate(int row) {
    // Row 0 gives 03 and row 4 gives 07; from row 5 on the cap holds the day at 7, which also
    // keeps it to the one digit that the "0" in front allows.
    return "2020-07-0" + std::to_string(std::min(3 + row, kLastDay));
}

void EggRecordLayer::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    auto* list = dynamic_cast<eng::ListView*>(ui->getChildByName("list"));
    eng::Node* row = ui->getChildByName("row");
    if (!list || !row) return;
    list->setScrollBarEnabled(false);
    // This row serves only as the template, so it is hidden and each clone is made visible by
    // itself.
    row->setVisible(false);
    for (int i = 0; i < kRows; ++i) {
        eng::NodePtr item = row->clone();
        item->setVisible(true);
        setText(*item, "Text_name", "超级水滴 x" + std::to_string(i + 1));
        setText(*item, "Text_time", sampleDate(i));
        setText(*item, "Text_status", "砸中");
        list->pushBackCustomItem(item);
    }
}

}  // namespace fw
