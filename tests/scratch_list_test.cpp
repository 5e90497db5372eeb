// Scratch lists: a walk over a copy keeps its storage for the next walk, and a nested walk
// never shares the list of the walk it runs inside.
#include <gtest/gtest.h>

#include "platform/scratch.h"

namespace pelmora {
namespace {

TEST(ScratchList, KeepsItsStorageAndNestedBorrowsGetTheirOwnList) {
    ScratchList<int> scratch;
    const int* storage = nullptr;
    {
        auto list = scratch.Borrow();
        list->assign({1, 2, 3, 4, 5, 6, 7, 8});
        storage = list->data();
        {
            auto inner = scratch.Borrow();  // the same system reached again mid-walk
            EXPECT_TRUE(inner->empty());
            inner->push_back(9);
            EXPECT_NE(inner->data(), storage);
        }
        EXPECT_EQ(list->size(), 8u);  // the outer walk's list is untouched
        EXPECT_EQ(list->back(), 8);
    }
    auto again = scratch.Borrow();
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 8u);
    EXPECT_EQ(again->data(), storage);  // the larger list was kept, not freed
}

}  // namespace
}  // namespace pelmora
