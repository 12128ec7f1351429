// A scroll view that lines its items up, top to bottom (or left to right), with a margin
// between them; the inner area grows to hold them all. Items are its children, in list order.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class ListView : public ScrollView {
  public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };

    static std::shared_ptr<ListView> create();
    ListView() = default;
    std::string_view getDescription() const override { return "ListView"; }

    using Node::addChild;
    // Every child added becomes the last item.
    void addChild(const NodePtr& child, int localZOrder) override;

    // The widget copied by the default-item operations.
    void setItemModel(const WidgetPtr& model) { model_ = model; }
    void pushBackDefaultItem();
    void insertDefaultItem(std::size_t index);
    void pushBackCustomItem(const NodePtr& item);
    void insertCustomItem(const NodePtr& item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    Node* getItem(std::size_t index) const;
    std::vector<Node*> getItems() const;
    // The position of the item in the list, or -1.
    long getIndex(const Node* item) const;
    std::size_t getItemCount() const { return getItems().size(); }
    // The item a press began on, or -1.
    long getCurSelectedIndex() const { return selected_; }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }
    void setDirection(Direction d) override;

    // Places the items now (after their sizes changed).
    void doLayout() override;
    void refreshView() { doLayout(); }
    void forceDoLayout() { doLayout(); }
    void jumpToItem(std::size_t index);

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch) override;

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;

  private:
    void prune();
    long itemIndexOf(Node* descendant) const;

    std::vector<std::weak_ptr<Node>> items_;
    WidgetPtr model_;
    float margin_ = 0.f;
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    long selected_ = -1;
    bool layingOut_ = false;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace eng
