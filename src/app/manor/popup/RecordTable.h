// The list of the manor's record popups: a table view over the layout's "tablePanel", one
// row per cell made from the hidden row template "tableItem", and the hint "fontHint" that
// tells of a list being fetched or empty.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/TableView.h"

namespace fw {

class RecordTable {
  public:
    using FillRow = std::function<void(eng::Node& row, std::size_t index)>;
    using Count = std::function<std::size_t()>;

    RecordTable(eng::Node& root, FillRow fill, Count count);

    // Shows the rows again, and the hint with its text when there are none.
    void reload(const std::string& emptyHint);
    void setHint(const std::string& text, bool shown);
    eng::TableView* table() const { return table_.get(); }

  private:
    eng::Node& root_;
    FillRow fill_;
    Count count_;
    eng::NodePtr template_;
    eng::TableViewPtr table_;
};

}  // namespace fw
