/*
 * Lists past manor withdrawals by turning a web reply into table rows. onCreate() builds the
 * table, subscribes to the refresh event and only then requests the log. onReply() parses the
 * answer and publishes it through that event instead of storing it; the view's own listener copies
 * the rows into rows_ and reloads, and fill() reads them back by index.
 */
#include "app/manor/popup/ManorWithdrawRecord.h"

#include "G.h"
#include "app/cash/WithdrawWeb.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ManorWithdrawRecord> registration(ManorWithdrawRecord::kPath);

using Self = std::weak_ptr<eng::Node>;

void setText(eng::Node& row, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(row.getChildByName(name))) t->setString(text);
}

}  // namespace

ManorWithdrawRecord::ManorWithdrawRecord(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void ManorWithdrawRecord::onCreate(const EventArgs&) {
    list_ = std::make_unique<RecordTable>(
        *getResourceNode(), [this](eng::Node& row, std::size_t i) { fill(row, i); },
        [this] { return rows_.size(); });
    list_->setHint("数据刷新中请稍候...", true);
    Self weak = weak_from_this();
    connections.push_back(G::app().on(kRefreshManorWithdrawRecordData,
                                      [weak](const std::vector<ManorWithdrawRow>& rows) {
                                          // The event or the web reply can come after the popup is
                                          // gone, so the weak pointer is locked before any member
                                          // is touched. rows_ must be replaced before reload(),
                                          // which counts it.
                                          auto self = weak.lock();
                                          if (!self) return;
                                          auto& v = static_cast<ManorWithdrawRecord&>(*self);
                                          v.rows_ = rows;
                                          v.list_->reload("暂无记录数据");
                                      }));
    withdraw::get(withdraw::cashLogUrl(kLogType), [weak](const withdraw::Reply& reply) {
        if (auto self = weak.lock()) static_cast<ManorWithdrawRecord&>(*self).onReply(reply);
    });
}

void ManorWithdrawRecord::onReply(const withdraw::Reply& reply) {
    std::vector<ManorWithdrawRow> rows;
    if (!withdraw::succeeded(reply)) {
        if (const std::string msg = withdraw::message(reply); !msg.empty())
            G::app().showFadeOnTop(msg);
        // A failed request still publishes an empty list, so the loading hint gives way to the one
        // for no records.
        G::app().notify(kRefreshManorWithdrawRecordData, rows);
        return;
    }
    const eng::Json data = withdraw::dataOf(reply);
    // value() is called only on an object. Any other data, or a LogList that is no array, leaves
    // rows empty and ends in the same hint.
    const eng::Json log = data.is_object() ? data.value("LogList", eng::Json()) : eng::Json();
    if (log.is_array()) {
        for (const eng::Json& e : log) {
            // An entry without cash_status is looked up as -1.
            rows.push_back({eng::json::getNumber(e, "cash_val"), eng::json::getString(e, "cash_tm"),
                            withdraw::statusText(eng::json::getInt(e, "cash_status", -1),
                                                 withdraw::StatusTable::Manor)});
        }
    }
    G::app().notify(kRefreshManorWithdrawRecordData, rows);
}

void ManorWithdrawRecord::fill(eng::Node& row, std::size_t index) const {
    const ManorWithdrawRow& r = rows_[index];
    setText(row, "Text_title", kTitle);
    setText(row, "Text_time", r.date);
    setText(row, "Text_money", withdraw::fenText(r.fen));
    setText(row, "Text_status", r.status);
}

}  // namespace fw
