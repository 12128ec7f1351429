// The smash record of the golden eggs: a fixed page of sample rows (it asks the server
// for nothing).
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class EggRecordLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.EggRecordLayer";
    static constexpr const char* kLayout = "popup/zajindan/EggRecordLayer.csb";
    static constexpr int kRows = 11;

    EggRecordLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "EggRecordLayer"; }
    void onCreate(const EventArgs& args) override;

    // The sample row's date: five days from 2020-07-03, the last one repeated.
    static std::string sampleDate(int row);
};

}  // namespace fw
