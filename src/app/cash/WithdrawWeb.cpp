/*
 * Builds the withdrawal addresses, sends them and reads what comes back. A caller takes an address
 * from one of the Url functions, hands it to get(), and passes the reply it receives to
 * succeeded(), message(), dataOf() or paidUnits(), which accept a missing or misshapen reply.
 * After a payment, rateFirstWithdrawal() uses a marker file to decide whether to ask for a rating.
 * Addresses and requests need a started frame, because the game object and the socket client
 * belong to it.
 */
#include "app/cash/WithdrawWeb.h"

#include <memory>

#include "G.h"
#include "app/cash/Money.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/WebRequest.h"
#include "app/network/WebUrl.h"
#include "app/tools/Formatting.h"
#include "app/tools/IosDeviceToken.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

namespace fw::withdraw {

namespace {

constexpr double kUnitsPerFen = 100;
constexpr double kPromptOdds = 0.5;

std::int64_t ownUid() {
    return G::MainGame().get<BaseDataMgr>().uid();
}

std::string url(const char* action, web::QueryKeys keys) {
    // The player's id goes in front of the caller's keys, so every address here starts its query
    // with it.
    keys.insert(keys.begin(), {"userid", ownUid()});
    return web::address(G::NetConfig().BaseWebUrl, action, keys);
}

}  // namespace

std::string paymentUrl(std::int64_t cid, int cbType, bool withCashval) {
    web::QueryKeys keys{{"cid", cid}, {"cbType", cbType}};
    if (withCashval) keys.emplace_back("cashval", 1);
    return url(kPayment, std::move(keys));
}

std::string cashInfoListUrl() {
    return url(kCashInfoList, {});
}

std::string cashLogUrl(int type) {
    return url(kCashLog, {{"type", type}});
}

std::string cashCoinUrl() {
    return url(kCashCoins, {});
}

std::string redScoreUrl(std::int64_t offset, std::int64_t limit) {
    return url(kRedScores, {{"offset", offset}, {"limit", limit}});
}

void get(const std::string& address, Done done) {
    auto request = std::make_shared<WebRequest>();
    request->url = address;
    // The callback receives the request as an argument; capturing the shared pointer instead would
    // make the request own itself and never be freed.
    request->callback = [done = std::move(done)](WebRequest& r) {
        if (done) done(r.response);
    };
    G::NetClient().HttpRequest(request);
}

bool succeeded(const Reply& reply) {
    if (!reply || !reply->is_object()) return false;
    const auto code = reply->find("code");
    // The code must be a JSON number: a text "0" counts as failure, as does a reply without a
    // code.
    return code != reply->end() && code->is_number() && code->get<double>() == 0;
}

std::string message(const Reply& reply) {
    if (!reply || !reply->is_object()) return {};
    const auto msg = reply->find("msg");
    if (msg == reply->end() || msg->is_null()) return {};
    // A message that is not text is shown as its JSON form, so the number 5 reads "5".
    return msg->is_string() ? msg->get<std::string>() : msg->dump();
}

eng::Json dataOf(const Reply& reply) {
    if (!reply || !reply->is_object()) return nullptr;
    const auto data = reply->find("data");
    return data != reply->end() && data->is_object() ? *data : eng::Json();
}

double paidUnits(const Reply& reply) {
    const eng::Json data = dataOf(reply);
    const eng::Json score = data.is_object() ? data.value("RedScore", eng::Json()) : eng::Json();
    double fen = 0;
    if (score.is_number()) fen = score.get<double>();
    if (score.is_string()) fen = tools::toNumber(score.get<std::string>()).value_or(0);
    // A RedScore of 30, as number or text, gives 3000 balance units; a missing or unreadable one
    // gives 0.
    return fen * kUnitsPerFen;
}

std::string statusText(std::int64_t status, StatusTable table) {
    static const char* const kRecords[] = {"提现成功", "提现处理中", "提现失败", "提现被拒绝"};
    static const char* const kDaily[] = {"提现成功", "审核中", "提现失败", "拒绝提现"};
    static const char* const kManor[] = {"提现成功", "处理中", "提现失败", "被拒绝"};
    // The status indexes the four-entry tables directly, so anything outside 0 to 3 must leave
    // here with an empty text.
    if (status < 0 || status > 3) return {};
    switch (table) {
        case StatusTable::Records:
            return kRecords[status];
        case StatusTable::DailyBonus:
            return kDaily[status];
        case StatusTable::Manor:
            return kManor[status];
    }
    return {};
}

std::string fenText(double fen) {
    // The amount is rounded to a whole fen before printing: 29.6 becomes 30 and reads "0.3元".
    return money::fenShort(money::whole(fen)) + "元";
}

bool markerPresent() {
    // Found through the search list (the update directory stands first on it), or in the
    // update directory itself before the start-up road has put it on the list.
    auto& files = eng::FileUtils::getInstance();
    return files.isFileExist(kMarkerFile) ||
           files.isFileExist(files.getWritablePath() + kMarkerFolder + kMarkerFile);
}

void writeMarker() {
    auto& files = eng::FileUtils::getInstance();
    const std::string folder = files.getWritablePath() + kMarkerFolder;
    // Without the folder no marker is left, so the next successful payment counts as the first
    // again.
    if (!files.createDirectory(folder)) return;
    files.writeStringToFile(eng::json::dump(eng::Json::array({"false"})), folder + kMarkerFile);
}

bool rateFirstWithdrawal(bool always, const std::function<double()>& draw) {
    bool prompt = false;
    if (!markerPresent()) {
        // With `always` set no random number is drawn. Otherwise a draw of 0.49 opens the prompt
        // and 0.5 does not.
        prompt = always || (draw ? draw() : eng::random().unit()) < kPromptOdds;
        if (prompt) tools::gotoAppStoreScore();
    }
    // Written even when the draw was lost, so that the player gets one chance of a prompt and not
    // a new draw after each withdrawal.
    writeMarker();
    return prompt;
}

}  // namespace fw::withdraw
