/*
 * Fills one popup layout in one of two ways, chosen by the title of the entry given to onCreate: a
 * title equal to kContactTitle shows the contact panel, and other titles show the title and
 * content texts. onCreate stores that choice in contact_ before it sets visibility, so both halves
 * follow one flag. The button handler reads the customer-service configuration at tap time and
 * lets chatAddress choose the page.
 */
#include "app/lobby/popui/HelpDetailsLayer.h"

#include "G.h"
#include "app/lobby/popui/CustomerServiceLayer.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<HelpDetailsLayer> registration(HelpDetailsLayer::kPath);

// A non-object entry, a missing key and a value that is not a string all give an empty string, so
// a malformed entry leaves blank texts and throws nothing.
std::string textOf(const eng::Json& entry, const char* key) {
    const eng::Json* v = entry.is_object() && entry.contains(key) ? &entry[key] : nullptr;
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

void show(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

HelpDetailsLayer::HelpDetailsLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

std::string HelpDetailsLayer::chatAddress(const eng::Json& customerService,
                                          const std::string& fallback) {
    const std::string add = textOf(customerService, "add");
    // The setting wins only when isWebAddress accepts it; a missing or non-string `add` arrives
    // here as an empty string.
    return eng::NativeBridge::isWebAddress(add) ? add : fallback;
}

void HelpDetailsLayer::onCreate(const EventArgs& args) {
    const eng::Json entry = args.json(0);
    const std::string title = textOf(entry, "title");
    contact_ = title == kContactTitle;
    personal::setText(personal::part(*this, "Text_title"), title);
    personal::setText(personal::part(*this, "Text_content"), textOf(entry, "content"));
    show(personal::part(*this, "Text_title"), !contact_);
    show(personal::part(*this, "Text_content"), !contact_);
    show(personal::part(*this, "Panel_contact"), contact_);
    personal::setText(personal::part(*this, "Text_qq"),
                      kAccountPrefix + G::NetConfig().settings.customerServiceAccount);
    setTitleIdxShow();
    personal::closeOnTap(*this, "Button_close");
    personal::onTapSilent(*this, "Button_copy", [this] { onBtnCopy(); });
}

void HelpDetailsLayer::setTitleIdxShow(int index) {
    // The images are numbered from 1, so index 2 hides 1 and 3; an index outside 1 to kTitles
    // hides them all.
    for (int i = 1; i <= kTitles; ++i) {
        const std::string name = "Image_title" + std::to_string(i);
        show(personal::part(*this, name.c_str()), i == index);
    }
}

void HelpDetailsLayer::onBtnCopy() {
    tools::playPressButtonSound();
    // The chat page is the phones' own: elsewhere the player is told so, as the
    // customer-service screen tells it.
    if (!eng::platform::isPhone()) {
        G::app().showFadeOnTop(CustomerServiceLayer::kPhonesOnly);
        return;
    }
    eng::NativeBridge::get().openUrl(chatAddress(G::BaseDataMgr().readCustomerServiceConfig(),
                                                 G::NetConfig().settings.onlineServicesUrl));
}

}  // namespace fw
