#include "engine/core/phase_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  int slot = -1;
  int key = 0;
};

struct ItemSlots {
  static int& Slot(Item* item, int) { return item->slot; }
  static int Key(Item* item) { return item->key; }
};

using List = engine::PhaseList<Item, ItemSlots>;

TEST(PhaseListTest, AListThatIsNeverWalkedDoesNotKeepTheHolesOfItsLeavers) {
  List list;
  std::vector<Item> items(1000);
  for (int round = 0; round < 10; ++round)
    for (Item& item : items) {
      list.Insert(&item);
      list.Remove(&item);
    }
  Item kept;
  list.Insert(&kept);
  EXPECT_EQ(kept.slot, 0) << "joins at the front of an empty list, not after ten thousand holes";
  EXPECT_EQ(list.size(), 1u);
}

TEST(PhaseListTest, CompactingOnLeaveKeepsTheOrderAndTheSlots) {
  List list;
  std::vector<Item> items(8);
  for (int i = 0; i < 8; ++i) {
    items[i].key = i % 2;  // two keys: the odd ones sort after the even ones
    list.Insert(&items[i]);
  }
  for (int i : {0, 1, 2, 3, 5}) list.Remove(&items[i]);  // more than half gone: compacted
  std::vector<Item*> walked;
  list.ForEach([&](Item* item) { walked.push_back(item); });
  EXPECT_EQ(walked, (std::vector<Item*>{&items[4], &items[6], &items[7]}));
  for (std::size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i]->slot, static_cast<int>(i));
}

TEST(PhaseListTest, AHeldListClosesItsHolesOnceWhenReleased) {
  List list;
  std::vector<Item> items(8);
  for (Item& item : items) list.Insert(&item);
  list.HoldHoles();
  for (int i : {0, 1, 2, 4, 6}) list.Remove(&items[i]);
  EXPECT_EQ(items[7].slot, 7) << "no compaction while held";
  EXPECT_EQ(list.size(), 3u);
  Item joined;
  list.Insert(&joined);  // joining while held is not deferred
  EXPECT_EQ(joined.slot, 8);
  list.ReleaseHoles();
  std::vector<Item*> walked;
  list.ForEach([&](Item* item) { walked.push_back(item); });
  EXPECT_EQ(walked, (std::vector<Item*>{&items[3], &items[5], &items[7], &joined}));
  for (std::size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i]->slot, static_cast<int>(i));
}

// The members flag lets a frame skip an empty list's walk: it must agree with empty() after
// every kind of change, joins and leaves inside a walk included.
TEST(PhaseListTest, TheMembersFlagFollowsJoinsAndLeavesInAndOutOfWalks) {
  List list;
  Item a, b, c;
  auto agrees = [&] { return *list.HasMembers() == !list.empty(); };
  EXPECT_FALSE(*list.HasMembers());
  list.Insert(&a);
  EXPECT_TRUE(*list.HasMembers());
  list.ForEach([&](Item* item) {
    list.Remove(item);  // the only member leaves...
    EXPECT_TRUE(agrees());
    list.Insert(&b);  // ...and another waits to join
    EXPECT_TRUE(agrees());
  });
  EXPECT_TRUE(*list.HasMembers());
  EXPECT_EQ(list.Front(), &b);
  list.ForEach([&](Item* item) { list.Remove(item); });
  EXPECT_FALSE(*list.HasMembers());
  list.Insert(&c);
  list.ForEach([&](Item*) {
    list.Insert(&a);
    list.Remove(&a);  // joined and left within the walk
    list.Remove(&c);
    EXPECT_TRUE(agrees());
  });
  EXPECT_FALSE(*list.HasMembers());
  list.Insert(&a);
  list.Clear();
  EXPECT_FALSE(*list.HasMembers());
}

}  // namespace
