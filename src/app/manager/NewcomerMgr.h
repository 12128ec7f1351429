// The newcomer rewards: three stages of six tasks each, whose cash reward can be withdrawn
// from the server day after the stage was completed. The manager asks the server for the
// progress, the stage withdrawal and the withdrawal records and hands the replies to the
// newcomer screen as events; the table gives the screen each task's icon and texts.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

struct NewcomerTask {
    std::string pic;
    // Filled with the task's target.
    std::string name;
    std::string Details;
    int id = 0;
    // Filled with (progress, target).
    std::string num;
    int top = 0;
};

class NewcomerMgr {
  public:
    static constexpr const char* kName = "NewcomerMgr";
    static constexpr int kStages = 3;

    struct Links {
        links::SendFn send;
        std::function<void(int code)> showServerError;
        // The base record's newcomer stage, when it holds one.
        std::function<std::optional<int>()> newcomerPhase;
    };

    NewcomerMgr();
    Links& links() { return links_; }

    // Whether newcomer rewards are still open.
    bool bhave = true;

    // The six tasks of a stage (1 to 3); empty for any other.
    static const std::vector<NewcomerTask>& stageTasks(int stage);

    // The progress record; `done` and then "NewcomerInfo" get the reply's data.
    void getNewcomerdata(const eng::Json& request,
                         std::function<void(const eng::Json& data)> done = {});
    // The stage withdrawal: "Getwithdraw" with the reply's data, "Nowbtnwithdraw" after a
    // server error.
    void getkwithdraw(const eng::Json& request);
    // The withdrawal records: "Getwithdrawdata" with the records, "withdrawdata" after a
    // server error.
    void getwithdraw(const eng::Json& request);
    // A pushed progress record: a stage of 0 means every stage is done.
    void onNewcomerNotify(const NetReply& reply);
    bool checkHaveOverMoney();

  private:
    bool serverError(const NetReply& reply) const;
    void send(std::string_view group, std::string_view cmd, const eng::Json& request,
              links::ReplyFn done);

    Links links_;
    links::Lifetime life_;
};

}  // namespace fw
