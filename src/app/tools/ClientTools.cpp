/*
 * Lays an edit box over an image, finds a node's world position and runs the web-page task. The
 * task is turned into a record for the native page, and the platform decides who shows it. The
 * page's answer then goes to the task's callback, directly on Android and after a short delay on
 * the web-view path.
 */
#include "app/tools/ClientTools.h"

#include "app/tools/NativeCalls.h"
#include "app/tools/SceneDelay.h"
#include "app/tools/UnloginBox.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EditBox.h"

namespace fw::tools {

namespace {

using eng::Json;

constexpr float kResultDelay = 0.3f;
constexpr double kDefaultPageSeconds = 60;
constexpr const char* kTooShort = "浏览时长不足，无法获得奖励";
// A result the web page does not define.
constexpr const char* kPageFailed = "浏览失败,请稍后再试";

}  // namespace

std::shared_ptr<eng::EditBox> createEditBox(eng::Node& image, const std::string& placeholder,
                                            int maxLength) {
    auto box = eng::EditBox::create(image.getContentSize());
    box->setPosition(image.getPosition());
    box->setAnchorPoint(image.getAnchorPoint());
    box->setPlaceHolder(placeholder);
    box->setMaxLength(maxLength);
    box->setFontName(kEditBoxFont);
    // As a sibling of the image, the box can use the image's position unchanged. For an image
    // without a parent the box is only returned, and the caller has to place it.
    if (eng::Node* parent = image.getParent()) parent->addChild(box);
    image.setOpacity(0);
    return box;
}

eng::Vec2 getWorldPos(const eng::Node& node) {
    const eng::Node* parent = node.getParent();
    // A node's position is given in its parent's space, so the parent does the conversion.
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

Json pageTaskRecord(const Json& task) {
    // A missing or null time becomes 60; another value is passed on as it is, without a type
    // check.
    Json seconds = task.is_object() && task.contains("time") && !task["time"].is_null()
                       ? task["time"]
                       : Json(kDefaultPageSeconds);
    return {{"webUrl", task.is_object() ? task.value("WorkUrl", Json()) : Json()},
            {"time", seconds},
            {"tips1", "认真浏览%d秒，即可获得奖励"},
            {"tips2", "当前页面浏览%ds"},
            {"tips3", "当前奖励已到账"},
            {"tips4", kTooShort}};
}

void interactiveAd(const std::optional<Json>& task, PageTaskCallback callback) {
    if (!callback) callback = [](const Json&) {};
    if (!task || task->is_null()) return callback(false);
    const int platform = eng::platform::target();
    // On Windows no page opens and the task counts as done at once.
    if (platform == eng::platform::kWindows) return callback(0);
    const Json record = pageTaskRecord(*task);
    if (platform == eng::platform::kAndroid) {
        eng::NativeBridge::get().callAndroid("interactiveAd", {eng::json::dump(record)},
                                             [callback](const std::string& result) {
                                                 const auto n = eng::json::parse(result);
                                                 // A reply "0" reaches the callback as the number 0;
                                                 // a reply that does not parse is handed on as a
                                                 // plain string.
                                                 callback(n ? *n : Json(result));
                                             });
        return;
    }
    openWKWebView(record, [callback](const Json& result) {
        delayOnRunningScene(kResultDelay, [callback, result] {
            // Without an errCode the code is null, which equals neither 0 nor 1: the general
            // failure text is shown and the callback gets 1.
            const Json code = result.is_object() ? result.value("errCode", Json()) : Json();
            if (code == 0) return callback(0);
            showToast(Json(code == 1 ? kTooShort : kPageFailed));
            callback(1);
        });
    });
}

}  // namespace fw::tools
