// The help and feedback list: nine fixed questions, numbered; a tap opens the answer (the
// last, "联系我们", opens the contact page) above the list.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class HelpAndFeedbackLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.HelpAndFeedbackLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/HelpAndFeedbackLayer.csb";
    static constexpr const char* kDetailsPath = "app.lobby.popui.HelpDetailsLayer";

    // A question: {title, content}; the title "联系我们" with an empty content is the
    // contact entry.
    static const std::vector<eng::Json>& questions();
    // The text of row n (from 1): its number, "、" and the title.
    static std::string rowText(std::size_t n, const eng::Json& question);

    HelpAndFeedbackLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "HelpAndFeedbackLayer"; }
    void onCreate(const EventArgs& args) override;

    // A tap on the row of the question (from 0).
    void onQuestionItem(std::size_t index);

  private:
    void buildList();
};

}  // namespace fw
