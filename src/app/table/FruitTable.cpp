/*
 * Derives both the fruits and their trees from one constant list, with the ids taken from the
 * position in it. The fruit rows are built once and shared by reference, while the lookups by id
 * return copies.
 */
#include "app/table/FruitTable.h"

#include <iterator>

namespace fw {

namespace {

struct Fruit {
    const char* name;
    const char* tree;
    const char* art;
    const char* desc;
    int soldCoin;
};

// The order fixes the ids: the third entry is fruit 103 and tree 3. Inserting a row anywhere but
// at the end renumbers those after it.
constexpr Fruit kFruits[] = {
    {"柿子", "柿子树", "shizi", "秋天挂满枝头的小灯笼，软糯香甜。", 30},
    {"枇杷", "枇杷树", "pipa", "初夏成熟的金黄果子，清甜润喉。", 32},
    {"草莓", "草莓苗", "caomei", "穿着芝麻衣的红果子，酸甜可口。", 34},
    {"莲雾", "莲雾树", "lianwu", "像小铃铛一样的果子，清脆多汁。", 36},
    {"蛋黄果", "蛋黄果树", "danhuangguo", "果肉像煮熟的蛋黄，粉糯香甜。", 38},
    {"佛手", "佛手树", "foshou", "形似手掌的香果，清香满屋。", 40},
    {"人参果", "人参果苗", "renshenguo", "名字珍贵的小果子，清甜爽口。", 42},
    {"人心果", "人心果树", "renxinguo", "貌不惊人却甜度极高的果子。", 44},
    {"蛇皮果", "蛇皮果树", "shepiguo", "穿着蛇皮外衣，果肉香甜。", 46},
    {"神秘果", "神秘果树", "shenmiguo", "吃过它再吃酸的，酸味都会变甜。", 50},
};
constexpr int kFirstFruit = 101;

std::vector<FruitRow> build() {
    std::vector<FruitRow> rows;
    int id = kFirstFruit;
    for (const Fruit& f : kFruits) {
        rows.push_back(
            {id++, f.name, f.desc, std::string("item/fruit/") + f.art + ".png", f.soldCoin});
    }
    return rows;
}

}  // namespace

const std::vector<FruitRow>& fruitTable() {
    static const std::vector<FruitRow> rows = build();
    return rows;
}

std::optional<FruitRow> fruitConfigById(int id) {
    for (const FruitRow& r : fruitTable()) {
        if (r.id == id) return r;
    }
    return std::nullopt;
}

std::optional<FruitTreeRow> fruitTreeConfigById(int id) {
    // Expects a tree number, 1 to 10, not a fruit id; 0, 11 or 101 gives nothing.
    const int index = id - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kFruits))) return std::nullopt;
    return FruitTreeRow{id, kFruits[index].tree};
}

}  // namespace fw
