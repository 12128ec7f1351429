/*
 * Shows an amount at the end point of a flight, lets it rise and then removes the view. onCreate
 * reads the positional arguments, picks one of the layout's two labels by the kind and places the
 * content. onEnterTransitionFinish later moves that content, using the kind_, label_ and callback_
 * left by onCreate, which therefore has to run first.
 */
#include "app/lobby/popui/kejizhi.h"

#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/NodeTools.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

RegisterView<kejizhi> registration(kejizhi::kPath);

// Accepts a number or a ready string; anything else, including a missing amount, reads "+0".
std::string plusAmount(const eng::Json& amount) {
    if (amount.is_number()) return "+" + tools::plainNumber(amount.get<double>());
    if (amount.is_string()) return "+" + amount.get<std::string>();
    return "+0";
}

// Null means no sign: an absent kind or one not listed here hides the sprite, and onCreate centres
// the text instead.
const char* signOf(std::optional<int> kind) {
    if (kind == EC_wPoskey::red) return "public/icon_pack_s.png";
    if (kind == EC_wPoskey::piggyBank || kind == EC_wPoskey::yB) return "public/icon_gold_s.png";
    if (kind == EC_wPoskey::moneyCoins) return "public/icon_coin_s.png";
    return nullptr;
}

// Moves the content across so that the label lies wholly inside the window: an end point
// at the window's edge (a counter or button there) would cut it.
void keepInside(eng::Node& move, const eng::Node& label) {
    // Positions count from the screen's centre, so the window spans -half to half. With half 375
    // and a right edge at 400, the content moves 25 to the left.
    const float half = eng::Director::getInstance()->getVisibleSize().width / 2;
    const eng::Rect box = label.getBoundingBox();
    const float x = move.getPositionX();
    const float left = x + box.getMinX() * move.getScale();
    const float right = x + box.getMaxX() * move.getScale();
    if (left < -half) {
        move.setPositionX(x - half - left);
    } else if (right > half) {
        move.setPositionX(x + half - right);
    }
}

}  // namespace

kejizhi::kejizhi(std::string name, std::string path) : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = "popup/kejizhi/Node_0.csb";
}

eng::Node* kejizhi::content() const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByName("MoveNode") : nullptr;
}

void kejizhi::onCreate(const EventArgs& args) {
    eng::Json amount = args.json(0);
    const auto* end = args.get<eng::Vec2>(1);
    if (const auto* cb = args.get<std::function<void()>>(2)) callback_ = *cb;
    eng::Json kind = args.json(3);
    if (kind.is_number_integer()) kind_ = kind.get<int>();
    eng::Json second = args.json(4);

    eng::Node* move = content();
    if (!move) return;
    // The layout keeps its own size in a window 1334 high and scales with the height: 667 gives
    // 0.5.
    move->setScale(eng::Director::getInstance()->getVisibleSize().height / 1334.f);
    // The end point is turned into an offset from the screen's centre, where the view stands.
    if (end) move->setPosition(*end - tools::screenCentre());

    auto setText = [move](const char* path, const std::string& text) {
        if (auto* t = dynamic_cast<eng::Text*>(move->getChildByPath(path))) t->setString(text);
    };
    if (kind_ == EC_wPoskey::redrb) {
        label_ = move->getChildByName("Image_2");
        setText("Image_2.Text_red", plusAmount(amount));
        setText("Image_2.Text_yb", plusAmount(second));
    } else {
        label_ = move->getChildByName("Image_1");
        setText("Image_1.Text_1", plusAmount(amount));
        const char* image = signOf(kind_);
        if (auto* sign = dynamic_cast<eng::Sprite*>(move->getChildByPath("Image_1.Sprite_1"))) {
            sign->setVisible(image != nullptr);
            if (image) sign->setTexture(image);
        }
        // Without a sign the amount takes the middle of its background.
        if (eng::Node* text = move->getChildByPath("Image_1.Text_1"); text && !image && label_) {
            text->setAnchorPoint({0.5f, 0.5f});
            text->setPositionX(label_->getContentSize().width / 2);
        }
    }
    if (!label_) return;
    label_->setVisible(true);
    // Comes last because the check uses the scale and position set above.
    keepInside(*move, *label_);
}

void kejizhi::onEnterTransitionFinish() {
    eng::Node* move = content();
    // Guards against a second call, which would start another rise and run the callback twice.
    if (rising_ || !move) return;
    rising_ = true;
    float rise = kPiggyBankRise;
    if (kind_ != EC_wPoskey::piggyBank) {
        float half = eng::Director::getInstance()->getVisibleSize().height / 2;
        float labelHeight = label_ ? label_->getContentSize().height * move->getScale() : 0.f;
        // Takes a label centred on the content up until its top meets the window's top: with half
        // 667, position 100 and height 60 the rise is 537.
        rise = half - move->getPositionY() - labelHeight / 2;
    }
    std::weak_ptr<eng::Node> self = shared_from_this();
    auto done = [self, callback = callback_] {
        if (callback) callback();
        // The weak reference is locked after the callback, which may itself have removed the view.
        if (auto view = self.lock()) view->removeFromParent();
    };
    // The wait is 1.4 - 0.6 = 0.8 s, so the callback comes 1.4 s after the start.
    move->runAction(eng::Sequence::create({eng::MoveBy::create(kRiseSeconds, {0, rise}),
                                           eng::DelayTime::create(kLifeSeconds - kRiseSeconds),
                                           eng::CallFunc::create(done)}));
}

void kejizhi::closeView(eng::Widget*) {
    removeFromParent();
}

}  // namespace fw
