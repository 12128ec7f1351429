/*
 * Fits text into a width and runs countdowns, with one template for each job because Text and
 * Label offer the same calls. The public overloads only pick the label type. Fitting works by
 * setting a text and reading back the label's size, so the label itself is the measuring tool.
 */
#include "app/tools/LabelTools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/tools/Formatting.h"
#include "engine/scene/Actions.h"

namespace fw::tools {

namespace {

template <class L>
void subTextOf(L& label, const std::string& text, float width) {
    label.setString(text);
    if (label.getContentSize().width <= width) return;
    float size = label.getFontSize();
    // A first guess of one font size per unit of the cut: width 200 at size 24 starts at 8. The
    // loops then correct it by measuring. A cut measuring 230 is lowered, since 206 exceeds 200;
    // one measuring 150 is raised, since 174 still fits; one of 220 stays.
    double limit = size > 0 ? std::floor(width / size) : 1;
    auto measure = [&] {
        label.setString(subString(text, limit));
        return label.getContentSize().width;
    };
    float w = measure();
    while (w - size > width && limit > 1) {
        limit -= 1;
        w = measure();
    }
    // Raising stops once the whole text is shown: the cut cannot grow beyond it.
    while (w + size <= width && label.getString() != text) {
        limit += 1;
        w = measure();
    }
}

template <class L>
void adaptOf(L& label, const std::string& text, float maxWidth) {
    label.setString(text);
    float w = label.getContentSize().width;
    // A text 250 wide with a limit of 100 gets scale 0.4. One that fits gets 1, which also undoes
    // an earlier shrink, and an empty text avoids a division by zero.
    label.setScale(w > 0 ? std::min(maxWidth / w, 1.f) : 1.f);
}

template <class L>
void countdownOf(L& label, double seconds, std::function<void(double)> tick) {
    // Written this way to refuse NaN as well. A refused call leaves a running countdown untouched.
    if (!(seconds > 0)) return;
    // This ends every action on the label, not just an earlier countdown.
    label.stopAllActions();
    label.setString(formateTimeStr(seconds));
    auto left = std::make_shared<double>(seconds);
    L* target = &label;
    auto step = [target, left, tick] {
        *left -= 1;
        target->setString(formateTimeStr(*left));
        if (tick) tick(*left);
        // A start with a fraction never meets 0 exactly: it stops at the first value at or
        // below it.
        if (*left <= 0) target->stopAllActions();
    };
    label.runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(1.f), eng::CallFunc::create(step)})));
}

}  // namespace

void subText(eng::Text& l, const std::string& t, float w) {
    subTextOf(l, t, w);
}
void subText(eng::Label& l, const std::string& t, float w) {
    subTextOf(l, t, w);
}
void adaptFontWidth(eng::Text& l, const std::string& t, float m) {
    adaptOf(l, t, m);
}
void adaptFontWidth(eng::Label& l, const std::string& t, float m) {
    adaptOf(l, t, m);
}
void runFontCountdown(eng::Text& l, double s, std::function<void(double)> t) {
    countdownOf(l, s, std::move(t));
}
void runFontCountdown(eng::Label& l, double s, std::function<void(double)> t) {
    countdownOf(l, s, std::move(t));
}

}  // namespace fw::tools
