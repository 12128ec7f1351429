// The catalog finds a name declared twice (this program declares one on purpose; the
// client's own declarations are checked in the event catalog test).
#include <gtest/gtest.h>

#include <algorithm>

#include "mvc/Event.h"

namespace {

const fw::Event<int> kOnce{"test.duplicate"};
const fw::Event<bool> kAgain{"test.duplicate"};

TEST(EventCatalogDuplicates, ASecondDeclarationOfANameIsFound) {
    const auto twice = fw::EventCatalog::duplicates();
    EXPECT_NE(std::find(twice.begin(), twice.end(), "test.duplicate"), twice.end());
    const fw::EventKey* first = &kOnce;
    EXPECT_EQ(fw::EventCatalog::find("test.duplicate"), first) << "the first one stands";
    EXPECT_EQ(kAgain.name(), "test.duplicate");
}

}  // namespace
