// The task window of the work screen: the work items as rows (video tasks, kind 0) or the
// note that no web pages are offered (kind 1). A row's start button plays a rewarded video
// or opens the task's web page; the completed step is booked through the task data
// manager and pays crystals. After a video completion a row cools down for 15 seconds.
#pragma once

#include <functional>

#include "app/lobby/popui/MiniGameTools.h"
#include "app/manager/AdsEvents.h"
#include "app/tools/ClientTools.h"
#include "mvc/ViewBase.h"

namespace fw {

class DaGongInfo : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.DaGongInfo";
    static constexpr const char* kLayout = "popup/dagong/DaGongInfo.csb";
    enum Kind { Videos = 0, Pages = 1 };
    // The work's own ad role: no other screen's requests carry it.
    static constexpr int kRoleWork = 1404;
    static constexpr int kExtensionType = 6;
    static constexpr int kCoolDown = 15;
    static constexpr int kPageSeconds = 60;
    static constexpr const char* kNoPages = "暂无网页数据";
    static constexpr const char* kFailed = "打工失败!";
    static constexpr const char* kBadAddress = "网页任务地址无效";
    static constexpr float kHardWorkHold = 8;

    // Opens the page of a web task {WorkUrl, time}; the callback hears 0 once it was
    // browsed for the full time.
    using PageRunner =
        std::function<void(const eng::Json& task, std::function<void(const eng::Json&)> done)>;

    DaGongInfo(std::string name, std::string path);
    std::string_view getDescription() const override { return "DaGongInfo"; }

    // Arguments: the lobby, the list, the kind (only the kind is read; 0 when absent).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void setCloseCallBack(std::function<void()> callback) { onClosed_ = std::move(callback); }
    void removeM();

    // The start button of the row of that task.
    void onStart(std::int64_t workId);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void onTick();

    int kind() const { return kind_; }
    bool busy() const { return busy_; }
    const eng::Json& rows() const { return rows_; }
    // The row node of a task, or nullptr.
    eng::Node* rowOf(std::int64_t workId) const;
    minigame::VideoPlayer& videoPlayer() { return playVideo_; }
    PageRunner& pageRunner() { return openPage_; }

  private:
    eng::Json itemRow(const eng::Json& item) const;
    void build();
    void fillRow(eng::Node& row, const eng::Json& item);
    void showCountdown(eng::Node& row, std::optional<int> seconds);
    void onSuccess(const eng::Json& reply);
    eng::Json* itemOf(std::int64_t workId);

    int kind_ = Videos;
    bool busy_ = false;
    eng::Json rows_ = eng::Json::array();
    eng::NodePtr template_;
    std::function<void()> onClosed_;
    minigame::VideoPlayer playVideo_;
    PageRunner openPage_;
};

}  // namespace fw
