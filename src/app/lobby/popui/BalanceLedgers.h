// The balance ledgers: what the player gained of one balance, page by page, each row the
// amount, where it came from and when. One design, three ledgers: coins (MyGoldLayer) and
// water drops (MyWaterDropLayer), whose pages the personal-centre manager asks the game
// server for, and red envelopes (MyRedEnvelopeLayer), which asks the web service itself
// ("getmyredscorelist") and holds at most 108 rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/manager/PersonalCenterDataMgr.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class BalanceLedger : public ViewBase {
  public:
    using Row = PersonalCenterDataMgr::Row;

    BalanceLedger(std::string name, std::string path, int pageSize);

    void onCreate(const EventArgs& args) override;
    void onBack();

    // The paging state, as the screen holds it.
    int posidx() const { return posidx_; }
    bool waiting() const { return wait_; }
    const std::vector<Row>& shownRows() const { return applyDataList_; }
    eng::TableView* table() const { return table_.get(); }
    int pageSize() const { return pageSize_; }
    // The offset the list takes after a further page of a list of `rows` rows.
    static float keptOffset(std::size_t rows, int pageSize, float rowHeight);

  protected:
    // Asks for `count` rows from `position` (1-based); the ledger's event follows.
    virtual void requestPage(int position, int count) = 0;
    // The rows gained so far, as the source keeps them.
    virtual const std::vector<Row>& source() const = 0;
    // Whether the last page's request failed (its rows came to nothing).
    virtual bool lastPageFailed() const = 0;
    virtual const fw::Event<>& pageEvent() const = 0;
    // Further pages only while this holds of `posidx`.
    virtual bool mayAskFrom(int /*posidx*/) const { return true; }
    virtual void drawHeader() {}
    virtual std::string amountText(const eng::Json& count) const = 0;

    eng::Node* find(const char* path) const;

  private:
    void onPage();
    void fill(eng::TableViewCell& cell, std::size_t index);

    int pageSize_;
    int posidx_ = 1;
    bool wait_ = false;
    bool answered_ = false;
    std::optional<std::size_t> sendendidx_;
    std::vector<Row> applyDataList_;
    std::optional<std::int64_t> backTap_;
    eng::NodePtr template_;
    eng::TableViewPtr table_;
};

// A ledger whose pages the personal-centre manager asks the game server for; the manager's
// request, its rows and the event that follows them name the balance.
class CentreLedger : public BalanceLedger {
  protected:
    struct Feed {
        void (PersonalCenterDataMgr::*send)(std::optional<int> start, int count);
        std::vector<Row>& (PersonalCenterDataMgr::*rows)();
        const fw::Event<>* event;
    };

    CentreLedger(std::string name, std::string path, int pageSize, Feed feed);

    void requestPage(int position, int count) override;
    const std::vector<Row>& source() const override;
    bool lastPageFailed() const override;
    const fw::Event<>& pageEvent() const override { return *feed_.event; }

  private:
    Feed feed_;
};

class MyGoldLayer : public CentreLedger {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MyGoldLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/MyGoldLayer.csb";
    MyGoldLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "MyGoldLayer"; }

  protected:
    void drawHeader() override;
    std::string amountText(const eng::Json& count) const override;
};

class MyWaterDropLayer : public CentreLedger {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MyWaterDropLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/MyWaterDropLayer.csb";
    MyWaterDropLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "MyWaterDropLayer"; }

  protected:
    void drawHeader() override;
    std::string amountText(const eng::Json& count) const override;
};

class MyRedEnvelopeLayer : public BalanceLedger {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MyRedEnvelopeLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/MyRedEnvelopeLayer.csb";
    static constexpr int kPage = 12;
    static constexpr int kLastPosition = 100;
    MyRedEnvelopeLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "MyRedEnvelopeLayer"; }

  protected:
    void requestPage(int position, int count) override;
    const std::vector<Row>& source() const override { return redPackData_; }
    bool lastPageFailed() const override { return failed_; }
    const fw::Event<>& pageEvent() const override;
    bool mayAskFrom(int posidx) const override { return posidx < kLastPosition; }
    std::string amountText(const eng::Json& count) const override;

  private:
    void onReply(int position, const std::optional<eng::Json>& reply);

    std::vector<Row> redPackData_;
    bool failed_ = false;
};

}  // namespace fw
