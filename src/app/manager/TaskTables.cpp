/*
 * Builds the task manager's starting rows from tables written in the code. The daily and long
 * lists are made anew on each call, so a caller can keep progress in its own copy, while the pass
 * tasks are one shared constant list. Ids of the first two lists come from a row's place, so
 * inserting or moving a row renumbers the ones after it.
 */
#include "app/manager/TaskTables.h"

#include "app/public/Enumerations.h"

namespace fw::taskTables {

DailyTaskList dailyTasks() {
    // Only what differs between tasks is written in the table; the loop adds the id, progress 0
    // and "not received". The reward is a text because it can be a range, as in "700-1000".
    struct Row {
        const char* title;
        const char* describe;
        int total;
        const char* reward;
    };
    static constexpr Row rows[] = {
        {"签到领红包", "看视频领红包,每日一次", 1, "700-1000"},
        {"Fernwhistle福利视频(%d/%d)", "每日免费领取铜钱,升级更迅速", 10, "700-1000"},
        {"菜地收获(%d/%d)", "还需收获%d次", 10, "500"},
        {"喂养鱼苗(%d/%d)", "投喂鱼饲料加速鱼苗生长", 10, "800"},
        {"喂养家畜(%d/%d)", "投喂饲料加速家畜生长", 10, "800"},
        {"使用全体加速(%d/%d)", "使用全体加速,作物收获更迅速", 3, "1000"},
        {"观看视频(%d/%d)", "还差%d次", 10, "1500"},
    };
    DailyTaskList list;
    int id = 0;
    for (const Row& r : rows) {
        // The values follow the field order of DailyTask, so a field added or moved there has to
        // be matched here. Counting up before use makes the first id 1.
        list.push_back({++id, r.title, r.describe, r.total, 0, r.reward, false});
    }
    return list;
}

LongTaskList longTasks() {
    using namespace EC_LongTaskType;
    // What `cid` means depends on `ctype`: 2 with Order is the order of level 2, 201 with animal
    // is 土鸡. A pair can return with a higher total, as 106 does with 2 at id 3 and 6 at id 19, so
    // only the id tells two goals apart. From the fifth goal (1000) the reward grows by 200 a
    // goal, up to 8000 at the fortieth.
    struct Row {
        int cid;
        int ctype;
        const char* name;
        int total;
        int reward;
    };
    // Crops and animals alternate with orders of the next level and, from the twelfth
    // goal on, with dishes; a kind met again later asks for more than before.
    static constexpr Row rows[] = {
        {101, plants, "小麦", 2, 600},       {1, Order, "1级订单", 1, 700},
        {106, plants, "玉米", 2, 800},       {2, Order, "2级订单", 1, 900},
        {105, plants, "土豆", 2, 1000},      {3, Order, "3级订单", 1, 1200},
        {201, animal, "土鸡", 2, 1400},      {4, Order, "4级订单", 1, 1600},
        {104, plants, "大葱", 2, 1800},      {5, Order, "5级订单", 1, 2000},
        {102, plants, "辣椒", 2, 2200},      {2001, Dishes, "馒头", 1, 2400},
        {6, Order, "6级订单", 1, 2600},      {103, plants, "青菜", 3, 2800},
        {7, Order, "7级订单", 1, 3000},      {201, animal, "土鸡", 4, 3200},
        {2002, Dishes, "红油素面", 1, 3400}, {8, Order, "8级订单", 1, 3600},
        {106, plants, "玉米", 6, 3800},      {9, Order, "9级订单", 1, 4000},
        {203, animal, "花猪", 2, 4200},      {2003, Dishes, "酸辣白菜", 1, 4400},
        {10, Order, "10级订单", 1, 4600},    {105, plants, "土豆", 6, 4800},
        {11, Order, "11级订单", 1, 5000},    {2004, Dishes, "炝炒白菜", 1, 5200},
        {12, Order, "12级订单", 1, 5400},    {104, plants, "大葱", 6, 5600},
        {13, Order, "13级订单", 1, 5800},    {2005, Dishes, "辣子鸡", 1, 6000},
        {14, Order, "14级订单", 1, 6200},    {102, plants, "辣椒", 8, 6400},
        {15, Order, "15级订单", 1, 6600},    {203, animal, "花猪", 5, 6800},
        {16, Order, "16级订单", 1, 7000},    {101, plants, "小麦", 20, 7200},
        {17, Order, "17级订单", 1, 7400},    {2006, Dishes, "土豆烧鸡", 1, 7600},
        {18, Order, "18级订单", 1, 7800},    {19, Order, "19级订单", 1, 8000},
    };
    // Fish share the animals' title, though no row above uses them. Crops take the default, and so
    // would a type not named here.
    auto titleOf = [](int ctype) {
        switch (ctype) {
            case Order:
                return "完成订单";
            case Dishes:
                return "制作菜品";
            case animal:
            case fishs:
                return "养殖动物";
            default:
                return "种植农作物";
        }
    };
    LongTaskList list;
    int id = 0;
    for (const Row& r : rows) {
        // The fields not set below keep their defaults: progress 0, not finished, not received.
        LongTask t;
        t.id = ++id;
        t.cid = r.cid;
        t.ctype = r.ctype;
        t.title = titleOf(r.ctype);
        t.name = r.name;
        t.total = r.total;
        t.reward = r.reward;
        list.push_back(std::move(t));
    }
    return list;
}

const std::vector<PassTask>& passTasks() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<PassTask> rows = {
        {1, "task_pass1_count", 1, "curpass1count", 31},
        {2, "task_pass2_count", 3, "curpass2count", 32},
        {3, "task_pass3_count", 5, "curpass3count", 33},
        {4, "task_pass4_count", 5, "curpass4count", 34},
    };
    return rows;
}

}  // namespace fw::taskTables
