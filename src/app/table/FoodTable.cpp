/*
 * Lists the ingredients as literal rows and returns them in a new vector, so a caller may change
 * its copy without affecting others. The rows run from id 1001 to 1031 without a gap, but the
 * prices do not rise all the way: 1018 sells for 300 between neighbours at 800 and 900.
 */
#include "app/table/FoodTable.h"

namespace fw {

// Each price repeats the profit of the plant table's kind whose sid is this id, as 1001 has 60 in
// both. The two are typed separately, so a change to one has to be made in the other as well.
std::vector<FoodRow> makeFoodTable() {
    return {
        {1001, "小麦", 2, 60, "item/foods/wheat.png"},
        {1002, "玉米", 2, 80, "item/foods/corn.png"},
        {1003, "土豆", 2, 100, "item/foods/potato.png"},
        {1004, "土鸡", 3, 120, "item/foods/ji.png"},
        {1005, "大葱", 2, 140, "item/foods/cong.png"},
        {1006, "辣椒", 2, 160, "item/foods/lajiao.png"},
        {1007, "青菜", 2, 200, "item/foods/qingcai.png"},
        {1008, "麻鸭", 3, 240, "item/foods/ya.png"},
        {1009, "南瓜", 2, 280, "item/foods/nangua.png"},
        {1010, "葵花籽", 2, 320, "item/foods/guazi.png"},
        {1011, "花猪", 3, 360, "item/foods/zhu.png"},
        {1012, "胡萝卜", 2, 420, "item/foods/carrots.png"},
        {1013, "西瓜", 2, 480, "item/foods/watermelon.png"},
        {1014, "茄子", 2, 540, "item/foods/qiezi.png"},
        {1015, "黄牛", 3, 600, "item/foods/niu.png"},
        {1016, "蘑菇", 2, 700, "item/foods/mushroom.png"},
        {1017, "花菜", 2, 800, "item/foods/huacai.png"},
        {1018, "鱼", 1, 300, "item/foods/yu.png"},
        {1019, "葡萄", 2, 900, "item/foods/grape.png"},
        {1020, "菠萝", 2, 1000, "item/foods/pineapple.png"},
        // The ingredients of the later dishes.
        {1021, "山羊", 3, 1100, "item/foods/yang.png"},
        {1022, "豌豆", 2, 1150, "item/foods/wandou.png"},
        {1023, "莲藕", 2, 1200, "item/foods/lianou.png"},
        {1024, "丝瓜", 2, 1250, "item/foods/sigua.png"},
        {1025, "黄豆", 2, 1300, "item/foods/huangdou.png"},
        {1026, "芹菜", 2, 1350, "item/foods/qincai.png"},
        {1027, "花生", 2, 1400, "item/foods/huasheng.png"},
        {1028, "白萝卜", 2, 1450, "item/foods/bailuobo.png"},
        {1029, "生姜", 2, 1500, "item/foods/shengjiang.png"},
        {1030, "竹笋", 2, 1550, "item/foods/zhusun.png"},
        {1031, "大蒜", 2, 1600, "item/foods/dasuan.png"},
    };
}

}  // namespace fw
