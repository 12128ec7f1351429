// Changes of the player's local counters, as gifts bring or take them: a currency (by its
// EC_DataType category) or a prop (by its item id), added, taken away or set.
#pragma once

#include <optional>
#include <vector>

namespace fw {

struct ItemChange {
    static constexpr int kCurrency = 1, kItem = 2;
    int type = kCurrency;
    int category = 0;  // EC_DataType, for currencies
    int itemid = 0;    // for items
    double value = 0;
    std::optional<int> updateType;  // EC_updateType; add when absent

    bool operator==(const ItemChange&) const = default;
};

// Applies the changes to the local counters: items and water to the prop counts, gold
// coins to the base record, and the money of gifts (category red: the dividend kinds and
// invitation red envelopes, in 1/10000 yuan) to the estate's wallet, where the server books
// it, and to no other balance. Before the estate's base data has loaded the wallet is not
// held here; its next load brings the server's total, the gift included.
void applyItemChanges(const std::vector<ItemChange>& changes);

}  // namespace fw
