// A progress bar that fills from the left by narrowing its picture: at a fraction f it shows
// the left f of the picture where it stands, while the node keeps its full size. With its
// pixel program on, the program receives the fraction as the uniform "f_percent".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/widgets/ProgressBarBase.h"
#include "engine/ui/Program.h"

namespace fw {

class ProgressBarEx : public ProgressBarBase {
  public:
    static constexpr const char* kShaderFile = "shaders/progressbar.glsl";

    // A new sprite of a picture file; a maximum not above 0 gives 100; the pixel program is on
    // unless `effect` is false (see setEffect for what a missing program throws). The bar
    // starts at 0.
    static std::shared_ptr<ProgressBarEx> create(const std::string& image,
                                                 std::optional<double> maxPercent = std::nullopt,
                                                 bool effect = true);
    // The sprite made a bar in place; a sprite that already is one gives its bar.
    static std::shared_ptr<ProgressBarEx> create(const eng::SpritePtr& sprite,
                                                 std::optional<double> maxPercent = std::nullopt,
                                                 bool effect = true);
    static std::shared_ptr<ProgressBarEx> of(const eng::Node& sprite);

    // On: the program from the program cache, else built from the common vertex program and
    // kShaderFile; a failure throws std::runtime_error with its message and leaves the bar as
    // it was. Off: the sprite draws with the default program again.
    void setEffect(bool on);
    bool isEffect() const { return effect_; }
    const eng::ProgramStatePtr& getProgramState() const { return state_; }
    // A new picture; the value is kept.
    void setTexture(const std::string& file);

    ProgressBarEx(const eng::SpritePtr& sprite, std::optional<double> maxPercent);

  private:
    static constexpr const char* kProp = "progressBarEx";
    void draw() override;

    eng::SpriteFramePtr frame_;  // the whole picture
    bool effect_ = false;
    eng::ProgramStatePtr state_;
};

using ProgressBarExPtr = std::shared_ptr<ProgressBarEx>;

}  // namespace fw
