// The steps of the new-player guide and the registry of the widgets it points at. The
// guide overlay walks the steps; screens register the widgets a step may light under fixed
// keys each time they are built, so a key names the widget built last under it. The
// registry does not keep widgets alive: a widget whose screen is gone is no longer found.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Node;
}

namespace fw {

struct GuideStep {
    // How a step is passed.
    enum Click { TapAnywhere = 0, TapWidget = 1, TipButton = 2 };

    int guideId = 0;
    int nextStep = 0;
    // Sound file played at the start; empty for none.
    std::string voice;
    // A short label; nothing shows it.
    std::string rDes;
    // The tip (rich-text markup); empty for none.
    std::string des;
    int clickType = TapAnywhere;
    // Key of the widget the step lights; empty for none.
    std::string widget;
    // Seconds between passing the previous step and the start of this one.
    double disTime = 0;
    bool model = false;
    bool isEnd = false;
    // No step of the table has a stage.
    std::optional<int> stage;
};

class GuideDataMgr {
  public:
    static constexpr const char* kName = "GuideDataMgr";

    GuideDataMgr();

    int curStep = 1;
    int curStage = 1;

    // Step 1 again, stage 1, no widgets.
    void reset();
    void init() {}

    // The step, or nullptr (with a toast naming the id).
    const GuideStep* getStepById(int id) const;
    const GuideStep* getCurStep() const { return getStepById(curStep); }
    // Moves on to the current step's next step and gives it.
    const GuideStep* getNextStep();

    void setStepWidget(const std::string& key, const std::shared_ptr<eng::Node>& widget);
    // The widget registered under the key, while it exists.
    std::shared_ptr<eng::Node> getStepWidget(const std::string& key) const;

    // Sets the current stage and gives a step of that stage, or nullptr.
    const GuideStep* getCurInfoByStage(int stage);
    void setCurStepByStage(int stage);
    // One more than the largest stage of the steps (a step without one counts as 1).
    int getMaxStage() const;

    static const std::map<int, GuideStep>& guide();

  private:
    std::map<int, GuideStep> guideTab_;
    std::map<std::string, std::weak_ptr<eng::Node>> stepWidgets_;
};

}  // namespace fw
