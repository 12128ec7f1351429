/*
 * Sends the book's commands, keeps the server's record and announces the answers. The public
 * methods go through send, which filters out failed replies, so their handlers run only with data.
 * Each handler updates the stored record before raising its event, so listeners can read the new
 * state.
 */
#include "app/manager/FruitBook.h"

#include "app/manager/FruitEvents.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

void FruitBook::send(std::string_view cmd, const Json& request,
                     std::function<void(const Json& data)> done) {
    sendBookCommand(cmd, request, life_.bind([done = std::move(done)](const NetReply& reply) {
        if (!links::hasData(reply)) {
            links::serverError(reply, links::showServerError);
            return;
        }
        done(*reply.data);
    }));
}

void FruitBook::sendFruitBookInfo(bool refresh) {
    send("info", Json::object(), [this, refresh](const Json& data) {
        fruitBook_ = data;
        bus::notify(kFruitBookInfo, refresh);
    });
}

void FruitBook::sendFruitBookRedBag(int type, int index) {
    send("red_bag", {{"type", type}, {"index", index}}, [this](const Json& data) {
        const double balance = eng::json::getNumber(data, "all_money");
        // The balance is written only into a record that has arrived, so a lone balance never
        // passes for a whole book; the event carries it either way.
        if (fruitBook_.is_object()) fruitBook_["all_money"] = balance;
        bus::notify(kFruitBookRedBag, static_cast<int>(eng::json::getInt(data, "type")),
                    static_cast<int>(eng::json::getInt(data, "index")), balance);
    });
}

void FruitBook::sendFruitBookWithdrawal() {
    send("withdraw", Json::object(), [this](const Json&) {
        if (fruitBook_.is_object()) fruitBook_["all_money"] = 0;
        bus::notify(kFruitBookWithdrawal);
    });
}

void FruitBook::sendFruitBookVideo() {
    send("video", Json::object(), [this](const Json& data) {
        // Counts that arrive before the record are dropped. No event follows, so a screen has to
        // read them from the record.
        if (!fruitBook_.is_object()) return;
        for (const char* key : {"picture_vedio_all_count", "vedio_day_now_count"}) {
            fruitBook_[key] = eng::json::getInt(data, key);
        }
    });
}

}  // namespace fw
