// One apprentice: avatar, name, level, and today's, yesterday's and total contribution.
// Made with (kind, apprentice record); the kind is not used.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class personalInfo : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.personalInfo";
    static constexpr const char* kLayout = "zhuangyuan/popup/personalInfo.csb";

    personalInfo(std::string name, std::string path);
    std::string_view getDescription() const override { return "personalInfo"; }
    void onCreate(const EventArgs& args) override;
};

}  // namespace fw
