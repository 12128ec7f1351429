/*
 * Lists collected contributions by day. onCreate() builds the table, subscribes to the refresh
 * event and then has the manager request the records; the event's rows are copied into rows_
 * before the reload that counts them. fill() formats one record, with dateText() turning its day
 * stamp into a date.
 */
#include "app/manor/popup/ResearchRecord.h"

#include <ctime>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/ManorEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/LabelTools.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ResearchRecord> registration(ResearchRecord::kPath);

}  // namespace

ResearchRecord::ResearchRecord(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

std::string ResearchRecord::dateText(std::int64_t serverSeconds) {
    // The server's offset is added by hand and the sum read as UTC, so the device's own time zone
    // has no effect. With an offset of 28800 seconds, a stamp of 57600 becomes 86400 and reads
    // 1970/01/02.
    const auto t = static_cast<std::time_t>(serverSeconds + BaseDataMgr::kServerTimeZone);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y/%m/%d", &tm);
    return text;
}

void ResearchRecord::onCreate(const EventArgs&) {
    list_ = std::make_unique<RecordTable>(
        *getResourceNode(), [this](eng::Node& row, std::size_t i) { fill(row, i); },
        [this] { return rows_.size(); });
    list_->setHint("数据刷新中请稍候...", true);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(
        G::app().on(kRefreshResearchRecordData, [weak](const std::vector<ManorResearchRow>& rows) {
            auto self = weak.lock();
            if (!self) return;
            auto& v = static_cast<ResearchRecord&>(*self);
            v.rows_ = rows;
            v.list_->reload("暂无记录数据");
        }));
    // Requested last, so that the listener and list_ are ready even if the rows are published at
    // once.
    G::MainGame().get<ManorDataMgr>().requestResearchRecordData();
}

void ResearchRecord::fill(eng::Node& row, std::size_t index) const {
    const ManorResearchRow& r = rows_[index];
    if (auto* time = dynamic_cast<eng::Text*>(row.getChildByName("fontTime")))
        time->setString(dateText(r.day));
    if (auto* amount = dynamic_cast<eng::Text*>(row.getChildByName("fontScientist")))
        tools::adaptFontWidth(*amount, ManorDataMgr::switchSkillUnit(r.f2) + "元", kAmountWidth);
}

}  // namespace fw
