/*
 * Lists fixed questions with their numbers and opens a details view for the one tapped. The table
 * from questions() is the single source: buildList makes a row per entry, and each row remembers
 * its index, with which onQuestionItem finds the record to pass on.
 */
#include "app/lobby/popui/HelpAndFeedbackLayer.h"

#include "app/lobby/popui/PersonalParts.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "engine/ui/ListView.h"

namespace fw {

namespace {

const RegisterView<HelpAndFeedbackLayer> registration(HelpAndFeedbackLayer::kPath);

eng::Json question(const char* title, const char* content) {
    return {{"title", title}, {"content", content}};
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Order matters, as it sets both the shown number and the tap index; the last entry has a title
// but no content.
const std::vector<eng::Json>& HelpAndFeedbackLayer::questions() {
    static const std::vector<eng::Json> table = {
        question("提现多久能到账？",
                 "小额提现即时到账。5元及以上的提现需要人工审核，审核通过后24小时内到账。"),
        question("为什么提现失败？",
                 "微信每天最多可以提现20次，超过次数后当天无法再提现，请明天再来。"),
        question("登录失败怎么办？",
                 "请到应用市场或App Store下载安装最新版本的游戏，然后重新登录。"),
        question("无法观看视频怎么办？",
                 "请退出登录，稍后再试，或者重新安装游戏。iPhone用户请在手机的“设置-隐私-"
                 "跟踪”中允许Fernwhistle跟踪。"),
        question("排行榜奖励什么时候发放？", "排行榜每天凌晨结算，奖励会发放到邀请收益余额中。"),
        question("为什么邀请好友没有收益？",
                 "被邀请的好友完成一次提现后才算有效好友，有效好友观看视频就能为你带来收益。"),
        question("在哪里查看我的收益？", "大厅的兑换提现入口和邀请好友界面都可以查看收益。"),
        question("一台手机可以登录两个账号吗？",
                 "不可以。在同一台设备上登录多个微信账号会被视为作弊，账号将被封禁。"),
        question("联系我们", ""),
    };
    return table;
}

// n is the shown number, counted from 1, so the first row starts with "1、". A record without a
// title gives just the number and mark.
std::string HelpAndFeedbackLayer::rowText(std::size_t n, const eng::Json& question) {
    return std::to_string(n) + "、" + question.value("title", std::string());
}

HelpAndFeedbackLayer::HelpAndFeedbackLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void HelpAndFeedbackLayer::onCreate(const EventArgs& /*args*/) {
    buildList();
    personal::closeOnTap(*this, "Button_close");
}

void HelpAndFeedbackLayer::buildList() {
    auto* list = personal::partAs<eng::ListView>(*this, "ListView_question");
    if (!list) return;
    eng::NodePtr row = personal::takeTemplate(*list, "Panel_item");
    if (!row) return;
    const auto& all = questions();
    for (std::size_t i = 0; i < all.size(); ++i) {
        eng::NodePtr copy = row->clone();
        personal::setText(copy->getChildByName("Text_title"), rowText(i + 1, all[i]));
        if (auto* tap = dynamic_cast<eng::Widget*>(copy.get())) {
            // The index is captured by value, as i has moved on by the time of a tap. It counts
            // from 0, one less than the number shown.
            ccfix::onClicked(
                *tap, [this, i](eng::Widget&) { onQuestionItem(i); }, true);
        }
        list->pushBackCustomItem(copy);
    }
    list->doLayout();
}

void HelpAndFeedbackLayer::onQuestionItem(std::size_t index) {
    // An index past the table is dropped before the sound plays.
    if (index >= questions().size()) return;
    tools::playPressButtonSound();
    // The details view gets the whole record, title and content together.
    personal::openChild(*this, kDetailsPath, EventArgs::of(questions()[index]));
}

}  // namespace fw
