// The pages of the work-for-crystals records: the crystals the player gained (each
// {info: {date, source, count}}) and the exchanges of crystals for money (each {info:
// {date, count, money, status}}), asked of the game server page by page from the number
// held. Every answer hands on all the records held so far ("JBRecordData",
// "TiXianRecordJR"). The record screen keeps them while it is open and forgets them when
// it closes, so the next opening starts from the first page again.
#pragma once

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

class CrystalRecords {
  public:
    static constexpr int kPage = 20;

    explicit CrystalRecords(links::SendFn send = links::sendCommand);

    // Asks for gain records from `start` (0-based: the number held).
    void requestCrystalRecord(int start);
    // Whether gain records beyond those held exist.
    bool isNeedRequst() const { return gains_.more; }
    void resetCrystalList() { gains_ = {}; }
    void requestDuiHuanRecord(int start);
    bool isNeedRequstDuiHuan() const { return exchanges_.more; }
    void resetCrystalDuiHuanList() { exchanges_ = {}; }

    const eng::Json& gains() const { return gains_.records; }
    const eng::Json& exchanges() const { return exchanges_.records; }

  private:
    struct List {
        eng::Json records = eng::Json::array();
        bool more = true;
        bool pending = false;
    };
    void request(List& list, const char* command, const fw::Event<eng::Json>& event, int start);

    links::SendFn send_;
    List gains_, exchanges_;
    links::Lifetime life_;
};

}  // namespace fw
