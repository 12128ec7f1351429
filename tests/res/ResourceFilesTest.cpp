// Every image, skeleton, sheet and sound that a layout, the code or a table names exists
// under res/ and is what it is named as, so that no screen shows a placeholder or stays
// silent, and no file is read as a kind it is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/table/FoodTable.h"
#include "app/table/GreensTable.h"
#include "app/table/PlantTable.h"
#include "artgen/scan/ResourceScan.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using resscan::Kind;

fs::path sourceRoot() {
    return fwtest::TestEnv::sourceDir();
}

// "name (kind): why, named in where" for every reference whose file is missing or wrong.
std::vector<std::string> faults(const fs::path& res, const resscan::References& refs) {
    // Faults come out in the order of the map's keys, kind first and then name, which the scanner
    // test relies on when it looks at bad[0].
    std::vector<std::string> out;
    for (const auto& [key, r] : refs) {
        std::string why;
        // The name is turned into a file before the check, as the two can differ:
        // particle/trail.plist passes below with only particle/trail.json on disk. One place is
        // named per fault, however many use the file, so every reference must carry at least one.
        if (!resscan::holdsKind(res / resscan::fileOf(r.kind, r.name), r.kind, &why))
            out.push_back(r.name + " (" + resscan::kindName(r.kind) + "): " + why + ", named in " +
                          *r.where.begin());
    }
    return out;
}

// Each entry starts on its own indented line, so the list reads well after the count in a failure
// message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

TEST(ResourceFiles, EveryFileThatALayoutOrTheCodeNamesExistsAsItsKind) {
    // Both scans add to one map, so a file named by a layout and by the code is checked once.
    resscan::References refs;
    resscan::scanLayouts(sourceRoot() / "res", refs);
    resscan::scanCode(sourceRoot() / "src", refs);
    // A scan that found nothing would leave no faults and pass; this floor makes it fail instead.
    EXPECT_GT(refs.size(), 300u);
    const auto bad = faults(sourceRoot() / "res", refs);
    EXPECT_TRUE(bad.empty()) << bad.size() << " missing or wrong:" << joined(bad);
}

// Names the code completes at run time, from its tables and fixed sets.
TEST(ResourceFiles, EveryPictureAndSoundThatTheTablesAndBuiltNamesGiveExists) {
    resscan::References refs;
    auto image = [&](const std::string& name, const std::string& where) {
        resscan::add(refs, Kind::Image, name, where);
    };
    for (const auto& row : fw::makePlantTable()) {
        // A plant may lack a picture or a sound; an empty field is skipped rather than looked up
        // as a file.
        for (const auto* path : {&row.imageSmallPath, &row.imageBigPath, &row.imagePath})
            if (!path->empty()) image(*path, "plant " + row.name);
        if (!row.sound.empty()) resscan::add(refs, Kind::Sound, row.sound, "plant " + row.name);
    }
    // Unlike a plant, a food row gets no check for an empty path: its image is required.
    for (const auto& row : fw::makeFoodTable()) image(row.image, "food " + row.name);
    for (const char* set : {"", "2"}) {
        for (const char* button : {"btn_okay", "btn_cancel"}) {
            // The set's number comes before the dash: btn_okay with set "2" gives btn_okay2.png
            // and btn_okay2-.png, eight images over both sets and buttons.
            const std::string stem = std::string("denglu/dlgbox/") + button + set;
            image(stem + ".png", "dialog box");
            image(stem + "-.png", "dialog box");
        }
    }
    for (const char* kind : {"wx", "yk"})
        image(std::string("denglu/dlui/btn_") + kind + "dl.png", "login");
    for (int stage = 1; stage <= 3; ++stage)
        image("popup/xinrenyouli/xrlq_jd" + std::to_string(stage) + ".png", "newcomer");
    // Two pictures a day, such as 3.png and 3_1.png for day 3, fourteen in all.
    for (int day = 1; day <= 7; ++day) {
        image("popup/newSevenTask/suzi/" + std::to_string(day) + ".png", "seven-day task");
        image("popup/newSevenTask/suzi/" + std::to_string(day) + "_1.png", "seven-day task");
    }
    for (const char* icon : {"icon_hb", "icon_xj", "icon_cjjd", "icon_jf", "icon_hfq"})
        image(std::string("animations/gongxihuode/img/") + icon + ".png", "congratulations");
    for (const char* sheet :
         {"greens/Plist.plist", "game/charactor/Plist1.plist", "item/Plist.plist",
          "item/caiping/Plist.plist", "item/icon/Plist.plist", "yindao/Plist.plist"})
        resscan::add(refs, Kind::Sheet, sheet, "managers");
    for (const char* skeleton : {"npc/mao.json", "npc/gou.json", "npc/gz.json", "npc/change.json",
                                 "main/bg/json/qtjs.json"})
        resscan::add(refs, Kind::Skeleton, skeleton, "characters");
    const auto bad = faults(sourceRoot() / "res", refs);
    EXPECT_TRUE(bad.empty()) << bad.size() << " missing or wrong:" << joined(bad);

    // The dishes are frames of their sheet, one per row of the table.
    std::ifstream in(sourceRoot() / "res/greens/Plist.json");
    const auto sheet = nlohmann::json::parse(in);
    // Frames are numbered from 1, so a table of n rows needs greens/1.png to greens/n.png; further
    // frames in the sheet go unnoticed.
    for (std::size_t i = 1; i <= fw::makeGreensTable().size(); ++i)
        EXPECT_TRUE(sheet["frames"].contains("greens/" + std::to_string(i) + ".png")) << i;
}

TEST(ResourceFiles, EveryAnimationOfTheCharactersHasFramesThatArePictures) {
    for (const char* name : {"npc/mao", "npc/gou", "npc/gz", "npc/change", "main/bg/json/qtjs"}) {
        std::ifstream in(sourceRoot() / "res" / (std::string(name) + ".json"));
        const auto doc = nlohmann::json::parse(in);
        // Without animations the loop below would check nothing and the test would pass.
        ASSERT_FALSE(doc["animations"].empty()) << name;
        for (const auto& [anim, body] : doc["animations"].items()) {
            // The kind check alone does not catch this: the scanner test's cat.json has an
            // animation without frames and still counts as a skeleton.
            ASSERT_FALSE(body["frames"].empty()) << name << " " << anim;
            for (const auto& f : body["frames"]) {
                std::string why;
                // Frame paths start at res/, not at the skeleton's own folder.
                EXPECT_TRUE(resscan::holdsKind(sourceRoot() / "res" / f.get<std::string>(),
                                               Kind::Image, &why))
                    << f << ": " << why;
            }
        }
    }
}

// The scanner itself, on a small tree: what it must find, flag and leave alone.
TEST(ResourceFiles, TheScannerFlagsAFileOfTheWrongKindAndSkipsWhatIsNoPath) {
    fwtest::TestEnv env;
    const fs::path root = env.writable();
    fs::create_directories(root / "res/ui");
    fs::create_directories(root / "src");
    // Folders are made on demand, and the file is written in binary so that the line-end bytes of
    // the PNG signature stay as given. The temporary stream closes at the end of its statement,
    // before any scan reads the file.
    auto put = [&](const fs::path& p, const std::string& text) {
        fs::create_directories((root / p).parent_path());
        std::ofstream(root / p, std::ios::binary) << text;
    };
    // The sprite names a JSON file as its image, a wrong kind, while the skeleton names the same
    // file rightly. The frame is a name within a sheet, so it must not be taken for a file.
    put("res/ui/View.json", R"({"root": {"children": [
        {"kind": "Sprite", "image": "npc/cat.json"},
        {"kind": "ImageView", "image": "frameName.png", "resType": "frame"},
        {"kind": "Skeleton", "file": "npc/cat.json"},
        {"kind": "Button", "normal": "ui/ok.png", "size": [200, 80]}]}})");
    put("res/npc/cat.json", R"({"animations": {"idle": {"frames": []}}})");
    // The signature with a few filler bytes is enough to pass as an image; nothing here could be
    // decoded.
    put("res/ui/ok.png", "\x89PNG\r\n\x1a\n....");
    // The commented path and the bare ending "_1.png" must be left alone, and the string with a
    // comma must give two sounds.
    put("src/View.cpp",
        "// \"ui/gone.png\" in a comment\nauto a = \"ui/ok.png\", b = \"_1.png\";\n"
        "auto s = \"sound/a.mp3,sound/b.mp3\";\nauto t = \"particle/trail.plist\";\n");
    // The particle's texture is a reference of its own, found through this file.
    put("res/particle/trail.json", R"({"texture": "particle/dot.png", "duration": -1})");
    resscan::References refs;
    resscan::scanLayouts(root / "res", refs);
    resscan::scanCode(root / "src", refs);
    std::vector<std::string> names;
    for (const auto& [key, r] : refs)
        names.push_back(std::string(resscan::kindName(r.kind)) + " " + r.name);
    // npc/cat.json appears twice because the key holds the kind as well as the name. The kinds
    // follow the key's order, not the alphabet.
    EXPECT_EQ(names, (std::vector<std::string>{"image npc/cat.json", "image particle/dot.png",
                                               "image ui/ok.png", "skeleton npc/cat.json",
                                               "particle particle/trail.plist", "sound sound/a.mp3",
                                               "sound sound/b.mp3"}));
    const std::pair<Kind, std::string> ok{Kind::Image, "ui/ok.png"};
    // The size comes from the layout's button; the mention of the same image in View.cpp adds
    // none.
    EXPECT_EQ(refs[ok].sizes, (std::set<std::pair<int, int>>{{200, 80}}));
    const auto bad = faults(root / "res", refs);
    // The four are cat.json as an image, the absent dot.png and the two absent sounds. The
    // assertion stops the test here, so bad[0] is read only when it exists.
    ASSERT_EQ(bad.size(), 4u) << joined(bad);
    EXPECT_NE(bad[0].find("npc/cat.json (image): not a PNG or JPEG image"), std::string::npos);
}

}  // namespace
