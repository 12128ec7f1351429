// The fruits book's data as the base record's manager holds it: the book record of the
// server (`fruit_book.info`), a page's claim into the book's balance, the withdrawal of the
// balance and the count of a video watched for the book. Each answer is announced on the
// bus ("fruitBookInfo", "fruitBookRedBag", "fruitBookWithdrawal"); a refusal shows the
// server's text and announces nothing.
//
// The record: {picture_vedio_all_count, vedio_day_max_count, vedio_day_now_count, all_money
// (fen), must_unlock_all, withdraw_num_min (fen), withdraw_need_level, pic_fruit (page
// states), fruit_value (page rewards, fen), fruit_need_count (videos per page)}, the lists
// in page order (the kinds by id).
#pragma once

#include <string_view>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class FruitBook {
  public:
    virtual ~FruitBook() = default;

    // Requests the record; its reply stores it, then "fruitBookInfo"(refresh).
    void sendFruitBookInfo(bool refresh);
    // The stored record (null before the first reply).
    const eng::Json& getFruitBookInfo() const { return fruitBook_; }
    // Claims page `index`'s reward; its reply, "fruitBookRedBag"(type, index, balance).
    void sendFruitBookRedBag(int type, int index);
    // Withdraws the balance; its reply, "fruitBookWithdrawal".
    void sendFruitBookWithdrawal();
    // Counts a watched book video on the server (the day's limit applies).
    void sendFruitBookVideo();

  protected:
    void resetFruitBook() { fruitBook_ = nullptr; }
    virtual int sendBookCommand(std::string_view cmd, const eng::Json& request,
                                links::ReplyFn done) = 0;

  private:
    void send(std::string_view cmd, const eng::Json& request,
              std::function<void(const eng::Json& data)> done);

    eng::Json fruitBook_;
    links::Lifetime life_;
};

}  // namespace fw
