// A list of pages the size of the view, one shown at a time; a released drag settles on the
// nearest page, or on the next one when dragged past a fifth of the view. Sends TURNING
// when the page settled on differs from the one before.
#pragma once

#include <memory>

#include "engine/ui/ListView.h"

namespace eng {

class PageView : public ListView {
  public:
    enum class EventType { TURNING = 0 };
    static constexpr float kTurnFraction = 0.2f;
    static constexpr float kSettleSeconds = 0.3f;

    static std::shared_ptr<PageView> create();
    PageView();
    std::string_view getDescription() const override { return "PageView"; }

    void addPage(const NodePtr& page);
    void insertPage(const NodePtr& page, std::size_t index);
    void removePage(Node* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages() { removeAllItems(); }
    std::vector<Node*> getPages() const { return getItems(); }

    long getCurrentPageIndex() const { return current_; }
    // Shows the page at once.
    void setCurrentPageIndex(long index);
    void scrollToPage(long index, float seconds = kSettleSeconds);

    void doLayout() override;

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void handleRelease() override;

  private:
    Vec2 pagePosition(long index) const;
    void settle(long index, float seconds);

    long current_ = 0;
};

using PageViewPtr = std::shared_ptr<PageView>;

}  // namespace eng
