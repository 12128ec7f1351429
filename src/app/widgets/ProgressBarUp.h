// A progress bar that fills upwards from its bottom edge by cropping its picture: at a fraction
// f it shows the lower f of the picture where it stands in the whole picture, and nothing above.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/widgets/ProgressBarBase.h"
#include "engine/ui/Widget.h"

namespace fw {

class ProgressBarUp : public ProgressBarBase {
  public:
    using Mode = eng::Widget::TextureResType;
    using Image = std::variant<eng::TexturePtr, eng::SpriteFramePtr, std::string>;

    // A new sprite of a picture file (Mode::LOCAL) or a loaded sheet frame (Mode::PLIST); a
    // maximum not above 0 gives 100. The bar starts at 0.
    static std::shared_ptr<ProgressBarUp> create(const std::string& image, Mode mode = Mode::LOCAL,
                                                 std::optional<double> maxPercent = std::nullopt);
    // The sprite made a bar in place; a sprite that already is one gives its bar.
    static std::shared_ptr<ProgressBarUp> create(const eng::SpritePtr& sprite,
                                                 std::optional<double> maxPercent = std::nullopt);
    static std::shared_ptr<ProgressBarUp> of(const eng::Node& sprite);

    // The whole texture as the bar's picture; throws kBadImage for none (or an unreadable one).
    void setTexture(const std::string& file);
    void setTexture(const eng::TexturePtr& texture);
    // A loaded sheet frame as the bar's picture; throws kBadImage for none.
    void setSpriteFrame(const std::string& name);
    void setSpriteFrame(const eng::SpriteFramePtr& frame);
    void loadTexture(const std::string& image, Mode mode = Mode::LOCAL);
    // Without a mode the kind chooses: a texture, a frame, or a name that is a loaded frame
    // when there is one and a picture file otherwise.
    void loadTextureEx(const Image& image, std::optional<Mode> mode = std::nullopt);

    ProgressBarUp(const eng::SpritePtr& sprite, std::optional<double> maxPercent);

  private:
    static constexpr const char* kProp = "progressBarUp";
    void draw() override;

    eng::SpriteFramePtr frame_;  // the uncropped picture
};

using ProgressBarUpPtr = std::shared_ptr<ProgressBarUp>;

}  // namespace fw
