#include "app/cash/CrystalRecords.h"

#include "app/cash/CashEvents.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

constexpr const char* kGroup = "work";

// The records of a list reply: its records, or the one record of a reply that holds one.
eng::Json recordsOf(const NetReply& reply) {
    if (reply.datas && reply.datas->is_array()) return *reply.datas;
    if (reply.data && reply.data->is_array()) return *reply.data;
    if (reply.data && reply.data->is_object()) return eng::Json::array({*reply.data});
    return eng::Json::array();
}

}  // namespace

CrystalRecords::CrystalRecords(links::SendFn send) : send_(std::move(send)) {}

void CrystalRecords::requestCrystalRecord(int start) {
    request(gains_, "crystal_record", kJBRecordData, start);
}

void CrystalRecords::requestDuiHuanRecord(int start) {
    request(exchanges_, "exchange_record", kTiXianRecordJR, start);
}

void CrystalRecords::request(List& list, const char* command, const fw::Event<eng::Json>& event,
                             int start) {
    // One page in flight; a page asked for twice adds its rows once.
    if (list.pending || !send_) return;
    list.pending = true;
    const eng::Json req{{"start_pos", start}, {"count", kPage}};
    List* held = &list;
    const auto sent =
        send_(kGroup, command, req, life_.bind([held, start, &event](const NetReply& reply) {
            held->pending = false;
            if (!reply.err && !reply.socket) {
                const eng::Json page = recordsOf(reply);
                // Record j of the page stands at position start + j.
                for (std::size_t j = 0; j < page.size(); ++j) {
                    if (static_cast<std::size_t>(start) + j == held->records.size())
                        held->records.push_back(page[j]);
                }
                held->more = static_cast<int>(page.size()) >= kPage;
            }
            bus::notify(event, held->records);
        }));
    if (sent < 0) list.pending = false;
}

}  // namespace fw
