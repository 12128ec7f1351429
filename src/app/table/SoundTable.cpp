/*
 * Keeps the sounds in a constant array and finds one by a linear search on its id. The row is
 * handed out by pointer and stays valid for the whole run. Its path comes back unsplit, so for
 * 10001 and 10002 the caller has to choose between the two files named in it.
 */
#include "app/table/SoundTable.h"

namespace fw {

namespace {

constexpr SoundRow kRows[] = {
    {10001, "sound/baitian.mp3,sound/baitian2.mp3", "白天", true, 1},
    {10002, "sound/heiye.mp3,sound/heiye2.mp3", "黑夜", true, 1},
    {10003, "sound/canchu.mp3", "铲除", false, 2},
    {10004, "sound/chuqu.mp3", "除虫和除草", false, 2},
    {10005, "sound/jiaoshui.mp3", "浇水", false, 2},
    {10006, "sound/jisushuidi.mp3", "极速水滴", false, 2},
    {10007, "sound/tudishengji.mp3", "升级土地", false, 2},
    {10008, "sound/shifei.mp3", "施肥", false, 2},
    {10009, "sound/shouguoshi.mp3", "收获果实", false, 2},
    {10010, "sound/zhonshu.mp3", "种树音效", false, 2},
    {10011, "sound/shouxinguoshi.mp3", "收获新果实", false, 2},
    {10012, "sound/shouhongbao.mp3", "收红包", false, 2},
    {10013, "sound/shoujingbi.mp3", "收金币", false, 2},
};

}  // namespace

const SoundRow* SoundTable::find(int id) {
    for (const SoundRow& row : kRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace fw
