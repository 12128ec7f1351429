// The data manager of the player's mail: the mailbox's requests (the list from the web
// service, a claim and a deletion over the socket), each answered by an event, and the
// mailbox's latest list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/manager/ItemChange.h"
#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class MailDataMgr {
  public:
    static constexpr const char* kName = "MailDataMgr";
    static constexpr const char* kGroup = "person";

    struct Links {
        // The web request of the list, which answers with "MailListSecuccs".
        std::function<void()> fetchList;
        links::SendFn send;
        static Links ofFrame();
    };

    // The list; "MailListSecuccs" brings the outcome.
    void requestMailData();
    // "getmailOk" with the record, or "getmailFaild" with the id (a server error is toasted).
    // A claim the server confirms is credited here, once, whenever its reply comes: the
    // mailbox that asked may have closed meanwhile, and only shows what was credited.
    void receiveMail(std::int64_t gid);
    // What claims' reply records bring, summed per item id.
    static std::vector<ItemChange> totals(const std::vector<eng::Json>& records);
    // "deleMailok" (or "deleMailAllok" when `all`) with the range and the record; a server
    // error is toasted.
    void deleteMails(std::int64_t lo, std::int64_t hi, bool all);

    // The mailbox hands over its whole list after every change.
    void updata(const eng::Json& list) { mails_ = list; }
    const eng::Json& mails() const { return mails_; }
    bool hasUnclaimed() const;

    void reset() {
        mails_ = eng::Json::array();
        credited_.clear();
    }
    Links& links() { return links_; }

  private:
    eng::Json mails_ = eng::Json::array();
    // The mails whose claims were credited this login.
    std::set<std::int64_t> credited_;
    Links links_ = Links::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
