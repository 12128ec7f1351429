// One apprentice on a manor plot, on a node of the layout "zhuangyuan/LandHeadMid": avatar,
// name, today's contribution, the bubble of contribution ready to collect, the progress
// toward the direct rebate with its receive button, or, on an empty plot, an add button and
// a lure bubble. The more-apprentices popup shows heads in its popup mode: name and today's
// contribution under the avatar, the bubble, a still tree, no rebate panel.
//
// Its controls carry what the manor scene's handlers read (tags below), as named values.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/manager/ManorRecords.h"
#include "engine/scene/Node.h"

namespace eng {
class Widget;
}

namespace fw {

class LandItem;

class LandHead {
  public:
    static constexpr const char* kLayout = "zhuangyuan/LandHeadMid.csb";
    static constexpr const char* kBubbleTimeline = "zhuangyuan/kjq.csb";
    // The key of a control's tag.
    static constexpr const char* kTag = "manorTag";
    // What an empty plot's lure bubble shows.
    static constexpr double kLureAmount = 500;
    static constexpr const char* kLureText = "0.5元";

    // The bubble's button.
    struct SkillTag {
        std::string kind;
        int index = 0;
        bool popup = false;
        double amount = 0;
        bool notapprentice = false;  // the lure of an empty plot in the scene
    };
    // The avatar's touch area.
    struct HeadTag {
        std::string kind;
        ManorApprentice record;  // an empty record on an empty plot
        bool popup = false;
    };
    // The receive button: the apprentice's uid once its progress reached 100 %.
    struct ReceiveTag {
        std::optional<std::int64_t> uid;
        int index = 0;
    };

    // Takes the node over: the head lives as long as the node.
    static std::shared_ptr<LandHead> attach(const eng::NodePtr& node, std::string kind, int index,
                                            bool popup);
    // The head a node was taken over by, or nullptr.
    static LandHead* of(const eng::Node& node);
    LandHead(const eng::NodePtr& node, std::string kind, int index, bool popup);
    ~LandHead();

    void setUserInfo(const ManorApprentice* record, bool still);
    void setSkillValue(double amount, bool lure);
    void setIndex(int index);
    void updateRewardBtnStatus();
    eng::Vec2 getNodeSkillWorldPos() const;
    eng::Vec2 getNodeRewardWorldPos() const;

    // For the popup: the avatar and the receive button pass touches on to the list beneath,
    // the bubble swallows them; each calls back with the tapped control.
    using Tapped = std::function<void(eng::Widget& control)>;
    void addHeadClickListener(Tapped tapped);
    void addSkillValueClickListener(Tapped tapped);
    void addReceiveClickListener(Tapped tapped);

    // The bubble's text of an amount: units below 1000, else yuan ("2元", "1.5元", "0.25元").
    static std::string bubbleText(double amount);

    eng::Node* node() const { return node_.lock().get(); }
    eng::Node* find(const char* path) const;
    eng::Widget* widget(const char* path) const;
    int index() const { return index_; }

  private:
    void fillRebate(const ManorApprentice& record);
    void handTaps(const char* path, bool swallow, Tapped tapped);

    std::weak_ptr<eng::Node> node_;
    std::string kind_;
    int index_ = 0;
    bool popup_ = false;
    std::unique_ptr<LandItem> tree_;
};

}  // namespace fw
