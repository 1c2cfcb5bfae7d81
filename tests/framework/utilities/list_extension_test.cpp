/*
 * Exercises list helpers for shuffling, picking, set questions, products and cloning, and a typed
 * view over a list of base pointers. Random helpers are tested by how many numbers they take from
 * the shared generator as well as by their results, because an extra draw would shift whatever is
 * drawn after it from the same seed. Where an exact order matters, a test seeds the generator,
 * predicts the result, seeds it again and calls the helper.
 */
#include "framework/utilities/collections/list_extension.h"

#include <gtest/gtest.h>

#include <forward_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/random.h"
#include "engine/testing/world_test.h"
// Both headers together: the cast failure is declared once for the whole framework.
#include "framework/events/exceptions.h"
#include "framework/utilities/collections/casted_list.h"

namespace framework {
namespace {

using engine::Random;

class ListExtensionTest : public engine::testing::WorldTest {
 protected:
  // Draws made by f.
  template <typename F>
  uint64_t Draws(F&& f) {
    // The counter belongs to the shared generator, so the difference is taken around the call. An
    // exception leaving f would skip the second reading, which is why the throwing test catches
    // inside its lambda.
    const uint64_t before = Random::DrawCount();
    f();
    return Random::DrawCount() - before;
  }
};

TEST_F(ListExtensionTest, ShufflesDrawOncePerSwapAndKeepTheElements) {
  struct Case {
    int count, start, end;
    uint64_t draws;
  };
  // start < 0 means the whole list.
  const Case cases[] = {{0, -1, 0, 0}, {1, -1, 0, 0}, {2, -1, 0, 1}, {6, -1, 0, 5},
                        {1, 0, 0, 0},  {2, 0, 1, 1},  {5, 1, 3, 2},  {5, 2, 2, 0}};
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<int> list;
      for (int i = 0; i < c.count; ++i) list.push_back(i);
      const uint64_t draws = Draws([&] {
        if (c.start < 0)
          IListExtension::Shuffle(list);
        else
          IListExtension::ShuffleRange(list, c.start, c.end);
      });
      EXPECT_EQ(draws, c.draws) << c.count << " " << c.start;
      // The elements were 0 to count - 1, so a sorted copy must read the same again; a lost or
      // doubled element would show up at its index.
      std::vector<int> sorted = list;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
        // Elements outside the inclusive range must still be at their own index.
        if (c.start >= 0 && (i < c.start || i > c.end)) {
          EXPECT_EQ(list[static_cast<size_t>(i)], i);
        }
      }
    }
  }
}

TEST_F(ListExtensionTest, ShuffleRangeRefusesRangesOutsideTheList) {
  // With five elements the last valid index is 4. The pairs cover an end past the list, a negative
  // start, a reversed range, a start past the list and a negative end.
  const std::pair<int, int> bad[] = {{3, 5}, {-1, 2}, {2, 1}, {5, 5}, {0, -1}};
  for (const auto& [start, end] : bad) {
    std::vector<int> list = {0, 1, 2, 3, 4};
    const uint64_t draws = Draws([&] {
      EXPECT_THROW(IListExtension::ShuffleRange(list, start, end), std::invalid_argument)
          << start << " " << end;
    });
    // Refusal comes before the first draw and the first swap, so a failed call leaves both the
    // generator and the list as they were.
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 3, 4}));
  }
}

TEST_F(ListExtensionTest, PicksAndLookups) {
  std::vector<int> empty;
  std::vector<int> three = {10, 20, 30};
  // Pop on an empty list gives the default value, unlike Last, which throws.
  EXPECT_EQ(IListExtension::Pop(empty), 0);
  EXPECT_TRUE(empty.empty());
  std::vector<int> popped = three;
  EXPECT_EQ(IListExtension::Pop(popped), 30);
  EXPECT_EQ(popped.size(), 2u);

  EXPECT_EQ(IListExtension::Last(three), 30);
  EXPECT_THROW(IListExtension::Last(empty), std::out_of_range);
  // The index wraps by the count: 4 % 3 is 1, so the answer is 20, and 2 gives the element at 2
  // itself. Negative indexes do not wrap but throw.
  EXPECT_EQ(IListExtension::NextItemClosedLoop(three, 4), 20);
  EXPECT_EQ(IListExtension::NextItemClosedLoop(three, 2), 30);
  EXPECT_THROW(IListExtension::NextItemClosedLoop(three, -1), std::out_of_range);
  EXPECT_THROW(IListExtension::NextItemClosedLoop(empty, 0), std::out_of_range);

  EXPECT_EQ(IListExtension::Find(three, [](int v) { return v > 15; }), 20);
  // No match gives the default value, which a caller cannot tell from a real 0 in the list.
  EXPECT_EQ(IListExtension::Find(three, [](int v) { return v > 99; }), 0);
  std::forward_list<std::string> words = {"a", "bb", "ccc"};
  EXPECT_EQ(IListExtension::Find(words, [](const std::string& w) { return w.size() == 2; }), "bb");

  // A list draws nothing when empty; a bare sequence draws also then.
  EXPECT_EQ(Draws([&] { EXPECT_EQ(IListExtension::RandomElement(empty), 0); }), 0u);
  std::forward_list<int> none;
  EXPECT_EQ(Draws([&] { EXPECT_EQ(IListExtension::RandomElement(none), 0); }), 1u);
  std::forward_list<int> one = {7};
  EXPECT_EQ(IListExtension::RandomElement(one), 7);
  for (int i = 0; i < 20; ++i) {
    const int picked = IListExtension::RandomElement(three);
    EXPECT_TRUE(picked == 10 || picked == 20 || picked == 30);
  }

  std::vector<std::shared_ptr<int>> refs = {std::make_shared<int>(1), std::make_shared<int>(2), nullptr};
  // Entries are reset to null in place and the length stays 3; nothing is erased.
  IListExtension::CleanUp(refs);
  EXPECT_EQ(refs.size(), 3u);
  for (const auto& r : refs) EXPECT_EQ(r, nullptr);
}

TEST_F(ListExtensionTest, RandomElementsFollowTheirDrawnKeys) {
  const std::vector<int> five = {1, 2, 3, 4, 5};
  EXPECT_TRUE(IListExtension::GetRandomElements(five, 0).empty());
  EXPECT_TRUE(IListExtension::GetRandomElements(five, -3).empty());

  // Rebuilds the expected order by hand: one key per element, drawn in list order from the same
  // bounds, then sorted by key. Drawing in another order or from other bounds would break the
  // match.
  Random::InitState(99);
  std::vector<std::pair<int, int>> keyed;
  for (int v : five) keyed.emplace_back(Random::Range(-99999, 99999), v);
  // Stable, so elements with equal keys keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  Random::InitState(99);
  // An amount above the size is cut to the five elements there are.
  const std::vector<int> all = IListExtension::GetRandomElements(five, 100);
  ASSERT_EQ(all.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(all[i], keyed[i].second);
  Random::InitState(99);
  // The same seed gives the same keys, so a smaller amount is a prefix of the full order. The
  // source list itself stays unsorted.
  EXPECT_EQ(IListExtension::GetRandomElements(five, 2), (std::vector<int>{all[0], all[1]}));
  EXPECT_EQ(five, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ListExtensionTest, SetsProductsAndClones) {
  using V = std::vector<int>;
  EXPECT_TRUE(IListExtension::IsSubsetOf(V{}, V{1}));
  // Repeats do not count: both 1s are found in a list holding a single 1.
  EXPECT_TRUE(IListExtension::IsSubsetOf(V{1, 1}, V{1}));
  EXPECT_FALSE(IListExtension::IsSubsetOf(V{1, 2}, V{1}));

  // The last list varies fastest, giving 1-3, 1-4, 2-3, 2-4.
  EXPECT_EQ(IListExtension::CartesianProduct(std::vector<V>{{1, 2}, {3, 4}}),
            (std::vector<V>{{1, 3}, {1, 4}, {2, 3}, {2, 4}}));
  // The product of no lists is one empty combination, whereas one empty list among others leaves
  // no combination at all.
  EXPECT_EQ(IListExtension::CartesianProduct(std::vector<V>{}), std::vector<V>{V{}});
  EXPECT_TRUE(IListExtension::CartesianProduct(std::vector<V>{{1, 2}, {}}).empty());
  EXPECT_EQ(IListExtension::CartesianProduct(std::list<std::list<int>>{{1}, {2, 3}, {4}}),
            (std::vector<V>{{1, 2, 4}, {1, 3, 4}}));

  struct Item {
    int v;
    std::shared_ptr<Item> Clone() const { return std::make_shared<Item>(Item{v}); }
  };
  const std::vector<std::shared_ptr<Item>> items = {std::make_shared<Item>(Item{1}),
                                                    std::make_shared<Item>(Item{2})};
  const auto copies = IListExtension::Clone(items);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], items[0]);
  EXPECT_EQ(copies[1]->v, 2);
  // A null entry cannot be cloned and is refused, not copied over as null.
  EXPECT_THROW(IListExtension::Clone(std::vector<std::shared_ptr<Item>>{nullptr}), std::invalid_argument);
}

struct Animal {
  virtual ~Animal() = default;
};
struct Cat : Animal {};
struct Dog : Animal {};

TEST_F(ListExtensionTest, CastedListViewsTheBaseListWithoutCopying) {
  Cat tom, kit;
  Dog rex;
  std::vector<Animal*> animals = {&tom, nullptr, &kit};
  CastedList<Cat*, Animal*> cats(animals);
  EXPECT_EQ(cats.Count(), 3);
  EXPECT_EQ(cats[0], &tom);
  EXPECT_EQ(cats[1], nullptr);
  EXPECT_EQ(cats.IndexOf(&kit), 2);
  Cat felix;
  // Writes go through to the base list, so animals grows to 4 here.
  cats.Add(&felix);
  EXPECT_EQ(animals.size(), 4u);
  // Removal shifts the base list: it now begins with the null that stood second.
  EXPECT_TRUE(cats.Remove(&tom));
  EXPECT_EQ(animals.front(), nullptr);

  std::vector<Cat*> seen;
  for (Cat* c : cats) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<Cat*>{nullptr, &kit, &felix}));

  // A Dog enters through the base list, where the view cannot refuse it. The mismatch shows when
  // that element is read as a Cat.
  animals.push_back(&rex);
  EXPECT_THROW(cats[3], InvalidCastException);
  auto e = cats.GetEnumerator();
  int read = 0;
  EXPECT_THROW(
      while (e.MoveNext()) {
        e.Current();
        ++read;
      },
      InvalidCastException);
  // Null, kit and felix are read before the fourth element fails, so the cast happens per element
  // and not up front.
  EXPECT_EQ(read, 3);
  // The enumerator still stands on the failed element and can hand it out uncast.
  EXPECT_EQ(e.UntypedCurrent(), &rex);
  EXPECT_THROW(cats[9], std::out_of_range);
}

}  // namespace
}  // namespace framework
