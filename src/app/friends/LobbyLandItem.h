// One plot of a visited farm, made over a node of the visit's layout: the plot of its level,
// the animal of its kind at its stage, the produce that can be taken (a tappable award) and
// a selection mark. A tap on the plot or its award calls the plot's tap callback.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace fw {

class LobbyLandItem {
  public:
    static constexpr const char* kAward = "public/icongx_jb.png";
    static constexpr const char* kSelect = "friendpark/select.png";

    struct Params {
        int idx = 0;
        bool bFriend = true;
        bool _isInit = true;
        eng::Json treeData;  // the plot record, with bHideAward
        struct Land {
            int id = 0;
            int idx = 0;
            bool isEmpty = true;
            int level = 1;
        } landData;
        std::function<void(int idx)> clickLandEvent;
    };

    static std::shared_ptr<LobbyLandItem> create(const eng::NodePtr& node);
    explicit LobbyLandItem(eng::NodePtr node);

    void freeAnimal();
    void refreshData(Params params);
    void refreshUI();
    void showSelectEffect();
    void hideSelectEffect();
    void closePreSelectEffect();
    void setAwardClickState(bool on);
    void refreshAnimalStage(int stage);

    eng::Node* node() const { return node_.get(); }
    const Params& params() const { return params_; }
    eng::ImageView* animal() const { return animal_.get(); }
    eng::Button* award() const { return award_.get(); }
    bool selected() const;
    // The picture of an animal kind at a stage ("game/animal/niu_1.png"); empty for none.
    static std::string animalImage(int kind, int stage);

  private:
    void tapped();

    eng::NodePtr node_;
    Params params_;
    eng::ImageViewPtr land_;
    eng::ImageViewPtr animal_;
    std::shared_ptr<eng::Button> award_;
    eng::ImageViewPtr select_;
};

using LobbyLandItemPtr = std::shared_ptr<LobbyLandItem>;

}  // namespace fw
