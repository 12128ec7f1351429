/*
 * Builds the farm's kinds from compact constants, filling in what follows from them, such as the
 * file paths, the voucher amount and whether a kind starts unlocked. Kinds whose picture files
 * follow the naming pattern sit in the lists and go through the short crop and animal helpers. The
 * others are written out in makePlantTable with their own file names. Descriptions are joined to
 * the rows by id at the end.
 */
#include "app/table/PlantTable.h"

#include <string_view>
#include <utility>

namespace fw {

namespace {

// One sale of a harvest pays the ingredient's price in coins and half of it in vouchers.
struct Kind {
    int id;
    std::string_view name;
    int sid;
    double time;
    // Zero also means the kind is unlocked from the start.
    double needGold;
    // Equals the soldCoin of the ingredient `sid` in the foods table and has to be kept equal to
    // it.
    int profit;
    std::string_view art;  // the kind's file stem in the farm's pictures
};

// Holds only crops whose files can be named from the stem. 101 to 103 use other names and are
// added by hand in makePlantTable.
constexpr Kind kCrops[] = {
    {104, "大葱", 1005, 360, 2000, 140, "cong"},
    {105, "土豆", 1003, 240, 1000, 100, "tudou"},
    {106, "玉米", 1002, 180, 500, 80, "yumi"},
    {107, "南瓜", 1009, 600, 4000, 280, "nangua"},
    {108, "向日葵", 1010, 660, 5000, 320, "kuihua"},
    {109, "胡萝卜", 1012, 840, 8000, 420, "huluobo"},
    {110, "西瓜", 1013, 960, 10000, 480, "xigua"},
    {111, "茄子", 1014, 1080, 12000, 540, "qiezi"},
    {112, "蘑菇", 1016, 1380, 18000, 700, "mogu"},
    {113, "花菜", 1017, 1560, 22000, 800, "huacai"},
    {114, "葡萄", 1019, 1800, 26000, 900, "putao"},
    {115, "菠萝", 1020, 1980, 30000, 1000, "boluo"},
    {116, "豌豆", 1022, 2100, 34000, 1150, "wandou"},
    {117, "莲藕", 1023, 2220, 38000, 1200, "lianou"},
    {118, "丝瓜", 1024, 2340, 42000, 1250, "sigua"},
    {119, "黄豆", 1025, 2460, 46000, 1300, "huangdou"},
    {120, "芹菜", 1026, 2580, 50000, 1350, "qincai"},
    {121, "花生", 1027, 2700, 55000, 1400, "huasheng"},
    {122, "白萝卜", 1028, 2820, 60000, 1450, "bailuobo"},
    {123, "生姜", 1029, 2940, 65000, 1500, "shengjiang"},
    {124, "竹笋", 1030, 3060, 70000, 1550, "zhusun"},
    {125, "大蒜", 1031, 3180, 75000, 1600, "dasuan"},
};

// 203 is absent because its node files do not fit the pattern that the short animal helper builds.
constexpr Kind kAnimals[] = {
    {201, "土鸡", 1004, 300, 0, 120, "ji"},
    {202, "麻鸭", 1008, 540, 8000, 240, "ya"},
    {204, "黄牛", 1015, 1200, 25000, 600, "niu"},
    {205, "山羊", 1021, 1800, 40000, 1100, "yang"},
};

// The description of a kind, shown on its page of the fruits book.
constexpr std::pair<int, std::string_view> kDescriptions[] = {
    {101, "小麦是农场最早的作物，磨成面粉能做出香喷喷的馒头和面包。"},
    {102, "辣椒越红越辣，一串串挂在枝头，像一盏盏小灯笼。"},
    {103, "青菜鲜嫩爽口，清炒一盘，满屋清香。"},
    {104, "大葱葱白细长，是厨房里少不了的提味好帮手。"},
    {105, "土豆埋在土里悄悄长大，一挖就是一大串。"},
    {106, "玉米穗饱满金黄，煮着吃、烤着吃都香甜。"},
    {107, "南瓜圆滚滚的，秋天一到就把田地铺满金色。"},
    {108, "向日葵总是朝着太阳笑，结出的瓜子又香又脆。"},
    {109, "胡萝卜又脆又甜，小兔子最喜欢它了。"},
    {110, "西瓜个大皮薄，夏天切开一个，清甜解渴。"},
    {111, "茄子紫得发亮，红烧、清蒸都好吃。"},
    {112, "蘑菇喜欢阴凉潮湿的地方，一场雨后冒出一大片。"},
    {113, "花菜像一朵朵白色的小花，营养又美味。"},
    {114, "葡萄一串串挂满藤架，酸酸甜甜惹人爱。"},
    {115, "菠萝穿着带刺的外衣，里面却是金黄香甜的果肉。"},
    {116, "豌豆藏在绿色的豆荚里，一剥就是一排圆溜溜的小豆子。"},
    {117, "莲藕长在池塘淤泥里，切开还能拉出长长的细丝。"},
    {118, "丝瓜顺着藤蔓往上爬，嫩的时候做汤最鲜。"},
    {119, "黄豆颗颗饱满，能磨豆浆，也能做豆腐。"},
    {120, "芹菜茎叶清香，炒肉丝是一道家常好菜。"},
    {121, "花生开花后钻进土里结果，所以又叫落花生。"},
    {122, "白萝卜水灵清甜，冬天炖汤暖身又暖心。"},
    {123, "生姜辛辣芳香，做菜去腥，煮茶驱寒。"},
    {124, "竹笋一夜之间就能长高一大截，鲜嫩可口。"},
    {125, "大蒜一头好几瓣，是调味的好材料。"},
    {201, "土鸡在院子里跑来跑去，每天都能下新鲜的鸡蛋。"},
    {202, "麻鸭爱在水边游玩，鸭蛋腌一腌就是流油的咸蛋。"},
    {203, "花猪能吃能睡，长得白白胖胖。"},
    {204, "黄牛勤劳又温顺，产出的牛奶香浓醇厚。"},
    {205, "山羊喜欢爬坡吃草，羊奶营养丰富。"},
    {301, "鱼儿在池塘里自在地游，养得越久长得越大。"},
};

// Fills the fields that crops, animals and the fish share. Kind 105, with profit 100 and a price
// of 1000, gets redbag 50 and isUnlock 0.
PlantRow common(const Kind& k, int type) {
    PlantRow r;
    r.id = k.id;
    r.name = k.name;
    r.type = type;
    r.time = k.time;
    r.need_gold = k.needGold;
    r.profit = k.profit;
    // Integer division, so an odd profit would lose its half; the present profits are all even.
    r.redbag = k.profit / 2;
    r.isUnlock = k.needGold == 0 ? 1 : 0;
    r.sid = k.sid;
    return r;
}

// Takes full file names and adds the folders to them. It does not read the kind's stem, which is
// why the hand-written crops can leave that empty.
PlantRow crop(const Kind& k, std::string_view small, std::string_view big, std::string_view icon,
              std::string_view node) {
    PlantRow r = common(k, 2);
    r.imageSmallPath = "game/charactor/zhiwu/" + std::string(small);
    r.imageBigPath = "game/charactor/zhiwu/" + std::string(big);
    r.imagePath = "item/icon/zhiwu/" + std::string(icon);
    r.csbPath1 = "game/plants/" + std::string(node);
    return r;
}

// For the stem "cong" this gives cong_1.png, cong_2.png, zw_cong.png and the node
// cong/Node_cong.csb.
PlantRow crop(const Kind& k) {
    const std::string a(k.art);
    return crop(k, a + "_1.png", a + "_2.png", "zw_" + a + ".png", a + "/Node_" + a + ".csb");
}

// Only the two node files are passed in; the sound and the icon still come from the stem, so an
// animal always needs one.
PlantRow animal(const Kind& k, std::string_view node1, std::string_view node2, int disHeight) {
    PlantRow r = common(k, 3);
    const std::string a(k.art);
    r.sound = "sound/" + a + ".mp3";
    r.disHeight = disHeight;
    r.imagePath = "item/icon/dongwu/dw_" + a + ".png";
    r.csbPath1 = "game/animal/" + std::string(node1);
    r.csbPath2 = "game/animal/" + std::string(node2);
    r.anis = {"animation1", "animation2", "animation3"};
    r.moveAni = "animation2";
    return r;
}

// The numbers run against the fields: for "ji", csbPath1 gets ji2/Node_ji2.csb and csbPath2 gets
// ji1/Node_ji1.csb.
PlantRow animal(const Kind& k) {
    const std::string a(k.art);
    return animal(k, a + "2/Node_" + a + "2.csb", a + "1/Node_" + a + "1.csb", 60);
}

}  // namespace

// The rows are not in id order, since 203 follows 205, so look a kind up by its id and not by
// position.
std::vector<PlantRow> makePlantTable() {
    std::vector<PlantRow> rows;
    rows.push_back(crop({101, "小麦", 1001, 120, 0, 60, ""}, "xiaomai_1.png", "xiaomai_2.png",
                        "zw_wheat.png", "wheat/Node_14.csb"));
    rows.push_back(crop({102, "辣椒", 1006, 420, 0, 160, ""}, "honglajiao_1.png",
                        "honglajiao_2.png", "zw_lajiao.png", "lajiao/Node_5.csb"));
    rows.push_back(crop({103, "青菜", 1007, 480, 0, 200, ""}, "dabaicai_1.png", "dabaicai_2.png",
                        "zw_qingcai.png", "qingcai/Node_11.csb"));
    for (const Kind& k : kCrops) rows.push_back(crop(k));

    for (const Kind& k : kAnimals) rows.push_back(animal(k));
    PlantRow pig = animal({203, "花猪", 1011, 720, 15000, 360, "zhu"}, "3_zhu2/Node_zhu2.csb",
                          "3_zhu1/Node_zhu1.csb", 60);
    rows.push_back(std::move(pig));

    // The pond's one kind; a catch brings a few fish.
    PlantRow fish = common({301, "鱼", 1018, 900, 0, 300, "yu"}, 1);
    // The fish uses neither helper, so its sound, second node and plot pictures stay empty and
    // disHeight stays -1.
    fish.imagePath = "item/icon/yu/yu.png";
    fish.csbPath1 = "game/fish/Node_yu.csb";
    // Other kinds keep the default of 1 for both limits.
    fish.num_min = 1;
    fish.num_max = 3;
    rows.push_back(std::move(fish));
    for (PlantRow& row : rows) {
        for (const auto& [id, desc] : kDescriptions) {
            // A kind without an entry in kDescriptions keeps an empty description, so a new kind
            // needs a line there too.
            if (id == row.id) row.desc = desc;
        }
    }
    return rows;
}

}  // namespace fw
