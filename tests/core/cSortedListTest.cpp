/*
 * Checks a list that keeps pointers in byte order of their names and, on demand, a second view
 * ordered by falling sort key. Adding may change the element's name so that it is unique in the
 * list; look-ups then search by name, while RemoveItem goes by the object itself. The view is made
 * or sorted again when it is read, which is why many tests compare the name order and the view
 * after the same step. The list deletes elements only through DeleteAll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/cSortedList.h"

namespace {

// A named element that counts its deletions and its SetName calls.
class cNamed : public cSearchable {
 public:
  // Writes the name member directly, so the count of SetName calls starts at 0 and later shows
  // only calls made by the test or the list.
  explicit cNamed(const char* name, int32_t key = 0, int* deletions = nullptr) : m_Deletions(deletions) {
    m_Name = name;
    SetSortKey(key);
  }
  // The count lives outside the object, because it has to be read after the object is gone.
  // Elements from the fixture's Make pass no counter.
  ~cNamed() override {
    if (m_Deletions) ++*m_Deletions;
  }
  void SetName(const cString& name) override {
    ++setNameCalls;
    cSearchable::SetName(name);
  }
  int setNameCalls = 0;

 private:
  int* m_Deletions;
};

// Owns the test's elements; the lists under test never do.
class cSortedListTest : public ::testing::Test {
 protected:
  // The returned pointer stays valid until the fixture goes, even when the vector grows, since
  // only the unique_ptrs move.
  cNamed* Make(const char* name, int32_t key = 0) {
    m_Owned.push_back(std::make_unique<cNamed>(name, key));
    return m_Owned.back().get();
  }

  static std::vector<std::string> Names(const cSortedList& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names.emplace_back(list.Get(i)->GetName().GetText());
    return names;
  }
  // Takes the list as non-const because GetOrdered may build and sort the view. Calling this
  // helper therefore also switches the view on.
  static std::vector<cSearchable*> Ordered(cSortedList& list) {
    std::vector<cSearchable*> ordered;
    for (int32_t i = 0; i < list.GetCount(); ++i) ordered.push_back(list.GetOrdered(i));
    return ordered;
  }

 private:
  std::vector<std::unique_ptr<cNamed>> m_Owned;
};

TEST_F(cSortedListTest, EmptyListFindsNothing) {
  cSortedList list;
  // Only an empty list answers -1. Once there are elements, an absent name gives the place where
  // it would go.
  EXPECT_EQ(list.FindIndex("A"), -1);
  EXPECT_EQ(list.FindIndex(""), -1);
  EXPECT_EQ(list.Find("A"), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  list.Add(Make("A"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A"}));
}

TEST_F(cSortedListTest, KeepsNamesInByteOrderAndFindsInsertionPoints) {
  cSortedList list;
  cNamed* a = Make("A");
  cNamed* c = Make("C");
  cNamed* b = Make("B");
  list.Add(a);
  list.Add(c);
  list.Add(b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C"}));

  // The index is that of the first name not below the one asked for, so it does not prove a match:
  // "BB" gives 2, where C stands, and "D" gives 3, the count. A caller has to check the range and
  // compare the name before using it.
  const struct {
    const char* name;
    int32_t index;
  } lookups[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"BB", 2}, {"", 0}, {"0", 0}, {"AA", 1}, {"D", 3}, {"c", 3}};
  for (const auto& l : lookups) EXPECT_EQ(list.FindIndex(l.name), l.index) << l.name;

  EXPECT_EQ(list.Find("B"), b);
  EXPECT_EQ(list.Find(cString("C")), c);
  for (const char* absent : {"BB", "b", "B ", "", "AB"}) {
    EXPECT_EQ(list.Find(absent), nullptr) << absent;
    EXPECT_EQ(list.Find(cString(absent)), nullptr) << absent;
  }
}

TEST_F(cSortedListTest, OrderIsByUnsignedBytesAndCaseMatters) {
  cSortedList list;
  // The byte 0xE9 would be negative as a signed char and sort ahead of the letters. Compared as
  // unsigned it comes last. The empty name comes first.
  for (const char* name : {"\xE9t\xE9", "a", "z", "B", "", "Z", "_", "aa"}) list.Add(Make(name));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"", "B", "Z", "_", "a", "aa", "z", "\xE9t\xE9"}));
  for (int32_t i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.FindIndex(list.Get(i)->GetName()), i);
}

TEST_F(cSortedListTest, LongNamesKeepByteOrderWhereverTheyDiffer) {
  // Names that share long prefixes and part at every place of the first
  // three words: by a lower byte, a higher one (above 0x7F) or by ending.
  const std::string base = "SYSTEM/listproperties";
  std::vector<std::string> names{base};
  for (size_t at = 0; at < base.size(); ++at) {
    names.push_back(base.substr(0, at));
    // '!' is below every character of the base name and 0xE9 above, so at each place there is one
    // name that sorts earlier and one that sorts later.
    for (char c : {'!', '\xE9'}) {
      std::string changed = base;
      changed[at] = c;
      names.push_back(changed);
    }
  }
  cSortedList list;
  // There are 64 names: the base and three for each of its 21 places. 7 shares no factor with 64,
  // so stepping by 7 adds each name once in a mixed order. All are different, so adding renames
  // none of them.
  for (size_t i = 0; i < names.size(); ++i) list.Add(Make(names[(i * 7) % names.size()].c_str()));
  std::vector<std::string> sorted = names;
  // std::string compares chars as unsigned bytes too, which makes it a fair reference for the
  // list's order.
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(Names(list), sorted);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(list.FindIndex(list.Get(i)->GetName()), i);
    EXPECT_EQ(list.Find(sorted[i].c_str()), list.Get(i));
    // One byte more or the last one raised: absent, and placed where it would go.
    std::vector<std::string> near{sorted[i] + "x", sorted[i] + '\xE9'};
    if (!sorted[i].empty()) {
      near.push_back(sorted[i]);
      ++near.back().back();
    }
    for (const std::string& absent : near) {
      // A changed name can turn out to be one that is in the list, and then it is no example of an
      // absent one.
      if (std::binary_search(sorted.begin(), sorted.end(), absent)) continue;
      // The reference place is the first name not below the absent one, which may be the count
      // when it belongs at the end.
      const auto place = std::lower_bound(sorted.begin(), sorted.end(), absent) - sorted.begin();
      EXPECT_EQ(list.FindIndex(absent.c_str()), place) << absent;
      EXPECT_EQ(list.Find(cString(absent.c_str())), nullptr) << absent;
    }
  }
}

TEST_F(cSortedListTest, NamesAlikeUpToANulAreToldApartByTheirWholeText) {
  cSortedList list;
  // The lengths are passed because a plain C string would end at the NUL and make all three "G".
  // By whole text the order is "G", then the one with x, then the one with y.
  const cString names[] = {cString("G\0y", 3), cString("G", 1), cString("G\0x", 3)};
  cNamed* elements[3];
  for (int i = 0; i < 3; ++i) {
    elements[i] = Make("");
    // Make takes a C string and cannot carry the NUL, so the full name is set afterwards.
    elements[i]->SetName(names[i]);
    list.Add(elements[i]);
  }
  EXPECT_EQ(list.Get(0), elements[1]);
  EXPECT_EQ(list.Get(1), elements[2]);
  EXPECT_EQ(list.Get(2), elements[0]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Find(names[i]), elements[i]) << i;
  EXPECT_EQ(list.Find(cString("G\0z", 3)), nullptr);
  // Takes out the name with x and leaves the one with y, so removal by name looks beyond the NUL
  // as well.
  list.Remove(names[2]);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Find(names[2]), nullptr);
  EXPECT_EQ(list.Find(names[0]), elements[0]);
}

TEST_F(cSortedListTest, TakenNamesGetARaisedTrailingNumber) {
  // Digits at the end are raised by one and keep their leading zeros: "Jar009" becomes "Jar010"
  // and "099" becomes "100". Without digits at the end a 1 is added, as in "a1b1". This repeats
  // until the name is free: "Jar099" goes to "Jar100", which is taken, and on to "Jar101".
  const struct {
    std::vector<const char*> taken;
    const char* name;
    const char* given;
  } cases[] = {
      {{}, "Flower", "Flower"},
      {{"Flower"}, "Flower", "Flower1"},
      {{"Flower", "Flower1"}, "Flower", "Flower2"},
      {{"Flower1"}, "Flower1", "Flower2"},
      {{"Flower1", "Flower2"}, "Flower1", "Flower3"},
      {{"Item99"}, "Item99", "Item100"},
      {{"Bee9"}, "Bee9", "Bee10"},
      {{"Jar007"}, "Jar007", "Jar008"},
      {{"Jar009"}, "Jar009", "Jar010"},
      {{"Jar099", "Jar100"}, "Jar099", "Jar101"},
      {{"12"}, "12", "13"},
      {{"9"}, "9", "10"},
      {{"099"}, "099", "100"},
      {{""}, "", "1"},
      {{"", "1"}, "", "2"},
      {{"0020"}, "0020", "0021"},
      {{"7x"}, "7x", "7x1"},
      {{"a1b"}, "a1b", "a1b1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("adding '") + c.name + "'");
    cSortedList list;
    for (const char* taken : c.taken) list.Add(Make(taken));
    cNamed* added = Make(c.name);
    list.Add(added);
    EXPECT_STREQ(added->GetName().GetText(), c.given);
    // The stored length is checked too, since a name may grow by a digit, as "Item99" does on
    // becoming "Item100".
    EXPECT_EQ(added->GetName().GetLength(), static_cast<int32_t>(std::string(c.given).size()));
    EXPECT_EQ(added->setNameCalls, 0) << "the name is changed in place";
    EXPECT_EQ(list.Find(c.given), added);
    EXPECT_EQ(list.GetCount(), static_cast<int32_t>(c.taken.size()) + 1);
    // Strictly less, so this rules out equal names as well as a wrong order.
    for (int32_t i = 1; i < list.GetCount(); ++i)
      EXPECT_LT(std::string(list.Get(i - 1)->GetName().GetText()), std::string(list.Get(i)->GetName().GetText()));
  }
}

TEST_F(cSortedListTest, AddNamedGivesTheNameFirst) {
  cSortedList list;
  cNamed* first = Make("x");
  cNamed* second = Make("y");
  // The old name "x" is replaced before the element is filed, so the position and any clash are
  // judged by "Bee". Like the raising of a number, this goes around SetName, and an override of it
  // hears nothing.
  list.AddNamed(first, "Bee");
  list.AddNamed(second, "Bee");
  EXPECT_EQ(first->GetName(), "Bee");
  EXPECT_EQ(second->GetName(), "Bee1");
  EXPECT_EQ(first->setNameCalls + second->setNameCalls, 0);
}

TEST_F(cSortedListTest, RemoveByName) {
  cSortedList list;
  cNamed* a = Make("A", 1);
  cNamed* b = Make("B", 2);
  list.Add(a);
  list.Add(b);
  list.EnableSortOrder(true);

  // Neither a missing name nor one in the wrong case removes anything, although both lead to some
  // insertion place in the list.
  list.Remove("Absent");
  list.Remove("a");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{b, a}));

  // Has to leave the view as well as the name order, or the view would still hand out the removed
  // element.
  list.Remove("B");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{a}));
  EXPECT_EQ(list.Find("B"), nullptr);
}

TEST_F(cSortedListTest, RemoveItemRemovesOnlyThatObject) {
  cSortedList list;
  cNamed* a = Make("A");
  cNamed* b = Make("B");
  list.Add(a);
  list.Add(b);
  list.EnableSortOrder(true);

  cNamed* namesake = Make("A");  // same name, other object, not in the list
  // The search by name leads to the other "A". Only a comparison of pointers keeps that one in the
  // list.
  list.RemoveItem(namesake);
  cNamed* stranger = Make("Q");
  list.RemoveItem(stranger);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list.Find("A"), a);

  list.RemoveItem(a);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B"}));
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{b}));
}

TEST_F(cSortedListTest, RemoveItemFindsAnElementRenamedByAnotherList) {
  // "Bee" sits first in this list; another list then renames it to "Bee1" in
  // place, so a binary search for its new name no longer lands on it.
  cSortedList home;
  cNamed* bee = Make("Bee");
  home.Add(bee);
  home.Add(Make("Bee0"));
  home.Add(Make("Bee05"));
  home.EnableSortOrder(true);

  cSortedList other;
  other.Add(Make("Bee"));
  // "Bee" is taken in this list, so the element becomes "Bee1" while home still has it at index 0.
  // Home now reads "Bee1", "Bee0", "Bee05", which is no longer in order.
  other.Add(bee);
  ASSERT_EQ(bee->GetName(), "Bee1");
  ASSERT_EQ(home.Get(0), bee);

  // Has to find the element by its pointer where the search by name fails. Otherwise home would
  // keep it after its owner may have deleted it.
  home.RemoveItem(bee);
  EXPECT_EQ(Names(home), (std::vector<std::string>{"Bee0", "Bee05"}));
  for (cSearchable* e : Ordered(home)) EXPECT_NE(e, bee);
}

TEST_F(cSortedListTest, RemoveAllKeepsTheElementsAndDeleteAllDeletesEachOnce) {
  int deletions = 0;
  cNamed* kept[3];
  {
    cSortedList list;
    list.EnableSortOrder(true);
    for (int i = 0; i < 3; ++i) {
      // Made with new and not with the fixture's Make, because the second batch is deleted by the
      // list and a unique_ptr would delete it again. The names are raised to "Kept1" and "Kept2"
      // as they are added.
      kept[i] = TNEW cNamed("Kept", i, &deletions);
      list.Add(kept[i]);
    }
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find("Kept"), nullptr);
    EXPECT_EQ(deletions, 0);

    // The emptied list is usable again, with its view.
    for (int i = 0; i < 5; ++i) list.Add(TNEW cNamed("Owned", i, &deletions));
    // The keys run from 0 to 4, so the view, still switched on after RemoveAll, must put 4 first.
    EXPECT_EQ(list.GetOrdered(0)->GetSortKey(), 4);
    // Every element is in both the name order and the view, yet must be deleted once: the count is
    // 5, not 10.
    list.DeleteAll();
    EXPECT_EQ(deletions, 5);
    EXPECT_EQ(list.GetCount(), 0);
  }
  EXPECT_EQ(deletions, 5) << "the list's destructor deletes nothing";
  // RemoveAll gave these three back to the test, which brings the count from 5 to 8.
  for (cNamed* k : kept) delete k;
  EXPECT_EQ(deletions, 8);
}

TEST_F(cSortedListTest, OrderedViewSortsByDescendingKey) {
  cSortedList list;
  cNamed* a = Make("A", 0);
  cNamed* b = Make("B", 0);
  cNamed* c = Make("C", 100);
  list.Add(a);
  list.Add(b);
  list.Add(c);
  EXPECT_FALSE(list.IsSortOrderEnabled());

  // Read without enabling: the view is made from the name order and sorted by
  // the exchange sort, which moves B ahead of A when it swaps A and C.
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{c, b, a}));
  // Reading the view was enough to switch it on.
  EXPECT_TRUE(list.IsSortOrderEnabled());

  // Enabling again changes nothing.
  list.EnableSortOrder(true);
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{c, b, a}));

  // A newcomer is appended unsorted and the next read sorts.
  cNamed* d = Make("D", 50);
  list.Add(d);
  // Before the sort the view is C, B, A, D. B has 0 and D has 50, so they change places and give
  // C, D, A, B. Elements with equal keys can thus swap their order between reads, and callers must
  // not rely on it.
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{c, d, a, b}));
}

TEST_F(cSortedListTest, OrderedViewResortsItsOwnOrder) {
  cSortedList list;
  cNamed* a = Make("A", 1);
  cNamed* b = Make("B", 2);
  list.Add(a);
  list.Add(b);
  // This read builds the view and leaves it as B, A, the starting point for the next steps.
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{b, a}));

  // With every key equal nothing is swapped: the re-sort keeps the view's
  // current order (B, A) rather than rebuilding it from the names.
  a->SetSortKey(0);
  b->SetSortKey(0);
  cNamed* c = Make("C", 0);
  list.Add(c);
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{b, a, c}));

  // Switching off empties the view; switching on rebuilds it from the names.
  list.EnableSortOrder(false);
  EXPECT_FALSE(list.IsSortOrderEnabled());
  // Added while the view is off, so only the rebuild on switching it on can bring it in.
  list.Add(Make("E", 0));
  list.EnableSortOrder(true);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{a, b, c, list.Find("E")}));
}

TEST_F(cSortedListTest, OrderedViewUsesFloatValuesWhenTheFirstElementSaysSo) {
  cSortedList list;
  cNamed* a = Make("A", 9);
  cNamed* b = Make("B", 1);
  cNamed* c = Make("C", 5);
  a->SetSortValue(0.5f);
  b->SetSortValue(2.5f);
  c->SetSortValue(1.5f);
  // A is first by name, so its flag decides for the whole list. The float values give B, C, A,
  // whereas the integer keys 9, 1 and 5 would give A, C, B.
  a->SetUseFloatKey(true);
  list.Add(a);
  list.Add(b);
  list.Add(c);
  EXPECT_EQ(Ordered(list), (std::vector<cSearchable*>{b, c, a}));

  a->SetSortKey(9);
  EXPECT_FALSE(a->UsesFloatKey()) << "setting the integer key clears the flag";

  // The flag of any later element is not looked at.
  cSortedList other;
  // X is added first, but W comes first by name and has no flag. The integer keys are used, and 2
  // goes before 1 despite the float value set on X.
  cNamed* w = Make("W", 2);
  cNamed* x = Make("X", 1);
  x->SetSortValue(3.0f);
  x->SetUseFloatKey(true);
  other.Add(x);
  other.Add(w);
  EXPECT_EQ(Ordered(other), (std::vector<cSearchable*>{w, x}));
}

}  // namespace
