// A slider: a bar, the part of it filled up to the percentage, and a ball that the player
// drags. Sends ON_PERCENTAGE_CHANGED while dragged.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

// A widget whose value is an integer from 0 to a settable maximum. The parts are protected
// children made in the constructor, so the loaders and setters can use them without null checks.
class Slider : public Widget {
  public:
    // Passed to fireEvent as plain integers, so the explicit numbers are what receivers get;
    // renumbering would change them.
    enum class EventType {
        ON_PERCENTAGE_CHANGED = 0,
        ON_SLIDEBALL_DOWN = 1,
        ON_SLIDEBALL_UP = 2,
        ON_SLIDEBALL_CANCEL = 3
    };

    static std::shared_ptr<Slider> create();
    Slider();
    std::string_view getDescription() const override { return "Slider"; }

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file,
                                TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = {},
                              const std::string& disabled = {},
                              TextureResType type = TextureResType::LOCAL);
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }
    bool hasEventListener() const override { return true; }

    // The bar stands for the slider here, as it also does in getNormalSize.
    Node* getVirtualRenderer() override { return bar_.get(); }
    bool hitTest(Vec2 worldPoint) const override;
    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    Size getNormalSize() const override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

  private:
    int percentAt(Vec2 worldPoint) const;
    void layoutParts();
    void makeParts();

    Scale9SpritePtr bar_;
    Scale9SpritePtr progress_;
    // Indexed by press state: 0 normal, 1 pressed, 2 disabled. One is visible at a time.
    SpritePtr ball_[3];
    // Whether the ball of the same index got its image; pressed and disabled fall back to ball 0
    // without one.
    bool ballLoaded_[3] = {};
    // Kept within 0 and maxPercent_ by setPercent.
    int percent_ = 0;
    // Never below 1, since the filled share is percent_ divided by it.
    int maxPercent_ = 100;
};

using SliderPtr = std::shared_ptr<Slider>;

}  // namespace eng
