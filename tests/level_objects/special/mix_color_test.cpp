/*
 * Checks paint mixing: which colour comes of adding one paint to another, and how two components
 * display it. The mixer holds the current colour, and its Add calls change that colour, show the
 * matching object and log the colour's name. The picker is asked through PickColorFrom() to show
 * what the mixer holds, so the tests call it again after the mixer has changed. The two lists are
 * offset by one: the mixer's starts at colour number 1, the picker's at 0, which is no colour.
 */
#include "level_objects/special/mix_color.h"

#include <string>
#include <vector>

#include "tests/scripting/step_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using level_objects::SpecificLevel::MixColor;
using level_objects::SpecificLevel::PickColor;
using C = MixColor::ColorType;

// Order matters, because the table is not symmetric: Green + Red gives Black, but Red + Green
// stays Red, as a pair with no mix of its own keeps the current colour. None takes on whatever is
// added, and Black stays Black.
struct MixCase {
  C current;
  C added;
  C result;
};

// The mixing table, row by row, and every pair outside it.
const std::vector<MixCase> kTable = {
    {C::None, C::Red, C::Red},        {C::None, C::Yellow, C::Yellow}, {C::None, C::Blue, C::Blue},
    {C::None, C::Purple, C::Purple},  {C::None, C::None, C::None},     {C::Red, C::Yellow, C::Orange},
    {C::Red, C::Blue, C::Purple},     {C::Red, C::Red, C::Red},        {C::Red, C::Green, C::Red},
    {C::Yellow, C::Red, C::Orange},   {C::Yellow, C::Blue, C::Green},  {C::Yellow, C::Yellow, C::Yellow},
    {C::Blue, C::Red, C::Purple},     {C::Blue, C::Yellow, C::Green},  {C::Blue, C::Orange, C::Blue},
    {C::Green, C::Red, C::Black},     {C::Green, C::Yellow, C::Green}, {C::Green, C::Blue, C::Green},
    {C::Orange, C::Blue, C::Black},   {C::Orange, C::Red, C::Orange},  {C::Orange, C::Yellow, C::Orange},
    {C::Purple, C::Yellow, C::Black}, {C::Purple, C::Red, C::Purple},  {C::Purple, C::Blue, C::Purple},
    {C::Black, C::Red, C::Black},     {C::Black, C::Yellow, C::Black}, {C::Black, C::Blue, C::Black},
    {C::Black, C::None, C::Black},    {C::Red, C::None, C::Red},
};

TEST(MixColorTableTest, AddingPaintFollowsTheMixingTable) {
  for (const MixCase& c : kTable)
    EXPECT_EQ(MixColor::Mix(c.current, c.added), c.result)
        << MixColor::NameOf(c.current) << " + " << MixColor::NameOf(c.added);
}

// A mixer with its seven colour objects and a picker with its eight, all hidden.
class MixColorTest : public scripting_test::StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    mixer = Add<MixColor>("Mixer");
    // Starts at 1 because None has no object here: colour n sits at index n - 1, so number 1 is at
    // index 0 and number 7 at index 6.
    for (int i = 1; i <= MixColor::kColorCount; ++i)
      mixer->objectColor.emplace_back(Hidden(MixColor::NameOf(static_cast<C>(i)), mixer->gameObject()));
    picker = Add<PickColor>("Picker");
    picker->pickColor = mixer;
    for (int i = 0; i < PickColor::kEntryCount; ++i)
      picker->coVe.emplace_back(Hidden(MixColor::NameOf(static_cast<C>(i)), picker->gameObject()));
    Wake();
  }
  GameObject* Hidden(const std::string& name, GameObject* parent) {
    GameObject* go = Node(name, parent);
    go->SetActive(false);
    return go;
  }
  // The names of the shown entries.
  static std::vector<std::string> Shown(const std::vector<engine::Ref<GameObject>>& entries) {
    std::vector<std::string> out;
    // Empty references are skipped, so a list with a cleared or missing entry can still be
    // checked.
    for (const auto& e : entries)
      if (e && e->activeSelf()) out.push_back(e->name());
    return out;
  }
  using Names = std::vector<std::string>;
  int Lines(const std::string& text) const {
    int n = 0;
    // Only an exact match at Info level counts, so an error that quotes a colour's name does not.
    for (const auto& line : log->lines)
      n += line.level == engine::LogLevel::Info && line.text == text ? 1 : 0;
    return n;
  }

  MixColor* mixer = nullptr;
  PickColor* picker = nullptr;
};

TEST_F(MixColorTest, TheMixerShowsOnlyItsColourAndLogsItsName) {
  mixer->AddRedColor();
  EXPECT_EQ(Shown(mixer->objectColor), Names{"Red"});
  EXPECT_EQ(Lines("Red"), 1);
  mixer->AddYellowColor();
  EXPECT_EQ(mixer->GetCurrentColor(), C::Orange);
  EXPECT_EQ(Shown(mixer->objectColor), Names{"Orange"});
  EXPECT_EQ(Lines("Orange"), 1);
  mixer->AddRedColor();  // no change, logged all the same
  EXPECT_EQ(Lines("Orange"), 2);
  // The mixer holds Orange here, so this is the table's Orange + Blue row.
  mixer->AddBlueColor();
  EXPECT_EQ(Shown(mixer->objectColor), Names{"Black"});
  picker->PickColorFrom();
  EXPECT_EQ(Shown(picker->coVe), Names{"Black"});
  mixer->SetNoneColor();
  EXPECT_EQ(mixer->GetCurrentColor(), C::None);
  EXPECT_TRUE(Shown(mixer->objectColor).empty());
  picker->PickColorFrom();
  EXPECT_EQ(Shown(picker->coVe), Names{"None"}) << "coVe[0] stands for no colour";
  EXPECT_EQ(Problems(), 0);
}

TEST_F(MixColorTest, ShortListsAreNamedNotReadPast) {
  // Index 5 is now the last, one short of what colour number 7 needs. The mixer reports this but
  // still takes on the new colour.
  mixer->objectColor.resize(6);
  picker->coVe.resize(7);
  picker->coVe[2] = nullptr;
  mixer->AddBlueColor();
  EXPECT_EQ(mixer->GetCurrentColor(), C::Blue);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Mixer\": objectColor has 6 entries, 7 needed"));
  picker->PickColorFrom();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Picker\": coVe has 7 entries, 8 needed"));
  picker->pickColor = nullptr;
  picker->PickColorFrom();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "\"Picker\": no pickColor to read"));
  // A colour number outside the enumeration shows nothing.
  mixer->objectColor.resize(7);
  // Number 12 would be index 11 in a list of seven. Writing the field goes round the Add calls, so
  // the display has to be refreshed by hand.
  mixer->currentColor = static_cast<C>(12);
  mixer->UpdateCurrentColor();
  EXPECT_TRUE(Shown(mixer->objectColor).empty());
}

}  // namespace
}  // namespace level_objects_test
