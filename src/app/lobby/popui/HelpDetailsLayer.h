// The answer to one help question, or the contact page (the entry titled "联系我们"): the
// customer-service account number and a button that opens the customer-service chat page
// in the phone's browser.
#pragma once

#include <string>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class HelpDetailsLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.HelpDetailsLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/HelpDetailsLayer.csb";
    static constexpr const char* kContactTitle = "联系我们";
    static constexpr const char* kAccountPrefix = "客服QQ：";
    static constexpr int kTitles = 3;

    HelpDetailsLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "HelpDetailsLayer"; }
    // Argument: the question entry {title, content}.
    void onCreate(const EventArgs& args) override;

    // The chat button of the contact page.
    void onBtnCopy();
    // Shows title image 1 (details), 2 (contact us) or 3 (customer service), hiding the
    // others.
    void setTitleIdxShow(int index = 1);
    bool isContactPage() const { return contact_; }

    // The chat page the contact page opens: the customer-service setting's `add` when it
    // is a web address, else the default chat page.
    static std::string chatAddress(const eng::Json& customerService, const std::string& fallback);

  private:
    bool contact_ = false;
};

}  // namespace fw
