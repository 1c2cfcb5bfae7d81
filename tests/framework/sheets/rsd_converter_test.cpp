/*
 * Converts cell texts to a wanted type through RSDConverterAOT and compares what comes back. The
 * tables stay plain text because the fixture's Convert turns each result back into a string
 * through the toText function that SheetValueTypes holds for that type. The same converter object
 * answers differently when the current culture changes, because that setting lives in
 * platform::Device and not in the converter. Infinite and vanishing results are read straight from
 * the std::any instead.
 */
#include "framework/sheets/rsd_converter.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/testing/world_test.h"
#include "framework/sheets/sheet_value_types.h"
#include "platform/device/device.h"
#include "tests/framework/sheets/sheet_test_rows.h"

namespace framework {
namespace {

using sheet_tests::Fruit;

// Only enumerations with a fixed underlying type can be column types: a number outside the members'
// range of any other would build an invalid value.
enum LooseEnum { kLooseA, kLooseB };
enum FixedEnum : short { kFixedA };
static_assert(!SheetEnum<LooseEnum>);
// Fruit names no underlying type yet qualifies, because a scoped enumeration has int as its fixed
// type by default.
static_assert(SheetEnum<FixedEnum> && SheetEnum<Fruit>);

class RSDConverterTest : public engine::testing::WorldTest {
 protected:
  // The converted value as text, "null" when the converter gave nothing.
  std::string Convert(const std::string& value, std::type_index type) {
    std::any v = converter.Convert(value, type);
    // This return comes before the table lookup, so a type the table does not know, such as a
    // vector of vectors, never reaches t->toText with a null t.
    if (!v.has_value()) return "null";
    const SheetValueType* t = SheetValueTypes::Find(type);
    EXPECT_NE(t, nullptr);
    // The text alone cannot tell an int 3 from a short 3, so the stored type is compared as well.
    EXPECT_EQ(std::type_index(v.type()), type) << value;
    return t->toText(v);
  }

  RSDConverterAOT converter;
};

TEST_F(RSDConverterTest, CellsConvertByTargetType) {
  struct Case {
    const char* value;
    std::type_index type;
    const char* expected;
  };
  // Failure depends on the type. A number that cannot be read or does not fit gives zero, so "300"
  // as unsigned char is 0 and not the wrapped 44, while an unknown enumeration name gives nothing.
  // An in-range number without a member is kept and printed as a number. Spaces survive in a lone
  // string but are removed inside list elements, and a bad list element becomes 0 without spoiling
  // its neighbours.
  const Case cases[] = {
      // Empty cells give nothing whatever the type.
      {"", typeid(std::string), "null"},
      {"", typeid(int), "null"},
      {"", typeid(std::vector<int>), "null"},
      {"  hello world ", typeid(std::string), "  hello world "},
      {"pear", typeid(Fruit), "Pear"},
      {" PLUM ", typeid(Fruit), "Plum"},
      {"3", typeid(Fruit), "Pear"},
      {"Banana", typeid(Fruit), "null"},
      {"4294967296", typeid(Fruit), "null"},  // past its int: no value of the enumeration
      {"-2147483648", typeid(Fruit), "-2147483648"},
      {"true", typeid(bool), "True"},
      {" FALSE ", typeid(bool), "False"},
      {"yes", typeid(bool), "False"},
      {"1", typeid(bool), "False"},
      {"42", typeid(int), "42"},
      {" -17 ", typeid(int), "-17"},
      {"+5", typeid(int), "5"},
      {"abc", typeid(int), "0"},
      {"4.5", typeid(int), "0"},
      {"2147483648", typeid(int), "0"},
      {"-2147483648", typeid(int), "-2147483648"},
      {"300", typeid(unsigned char), "0"},
      {"255", typeid(unsigned char), "255"},
      {"-1", typeid(unsigned), "0"},
      {"9223372036854775807", typeid(long long), "9223372036854775807"},
      {"18446744073709551615", typeid(unsigned long long), "18446744073709551615"},
      {"-32768", typeid(short), "-32768"},
      {"1.5", typeid(float), "1.5"},
      {" -0.25 ", typeid(double), "-0.25"},
      {"1,234.5", typeid(double), "1234.5"},
      {"3,5", typeid(double), "35"},  // the comma groups thousands in the invariant culture
      {"1e3", typeid(float), "1000"},
      {".5", typeid(double), "0.5"},
      {"Infinity", typeid(double), "Infinity"},
      {"twelve", typeid(float), "0"},
      {"1.2.3", typeid(double), "0"},
      {"3, 5 ,8", typeid(std::vector<int>), "3,5,8"},
      {"3,x,8", typeid(std::vector<int>), "3,0,8"},
      {"a b, c", typeid(std::vector<std::string>), "ab,c"},
      {"apple,PEAR", typeid(std::vector<Fruit>), "Apple,Pear"},
      {"1.5, 2", typeid(std::vector<float>), "1.5,2"},
      // Types the table does not know give nothing.
      {"x", typeid(std::vector<std::vector<int>>), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.value, c.type), c.expected) << '"' << c.value << '"';
}

TEST_F(RSDConverterTest, FloatsReadInTheCurrentCulture) {
  // German swaps the two marks: the dot groups thousands and the comma starts the fraction, so
  // "1.234,5" reads as 1234.5. In French the dot is neither, so "2.25" fails and gives 0.
  platform::Device::SetCurrentCulture({"de-DE"});
  EXPECT_EQ(Convert("3,5", typeid(double)), "3.5");
  EXPECT_EQ(Convert("1.234,5", typeid(double)), "1234.5");
  platform::Device::SetCurrentCulture({"fr-FR"});
  EXPECT_EQ(Convert("2,25", typeid(float)), "2.25");
  EXPECT_EQ(Convert("2.25", typeid(float)), "0");
  platform::Device::SetCurrentCulture(platform::CultureInfo::InvariantCulture());
  EXPECT_EQ(Convert("2.25", typeid(float)), "2.25");
}

TEST_F(RSDConverterTest, FloatsPastTheirRangeAreInfinite) {
  std::any v = converter.Convert("1e39", typeid(float));
  // The pointer form of any_cast gives null for an empty or differently typed value, so the test
  // stops here before the value form could throw.
  ASSERT_NE(std::any_cast<float>(&v), nullptr);
  EXPECT_EQ(std::any_cast<float>(v), std::numeric_limits<float>::infinity());
  v = converter.Convert("-1e400", typeid(double));
  EXPECT_EQ(std::any_cast<double>(v), -std::numeric_limits<double>::infinity());
  // Too small is not a failure either: 1e-400 lies below the smallest positive double, about
  // 4.9e-324, and rounds to zero.
  v = converter.Convert("1e-400", typeid(double));
  EXPECT_EQ(std::any_cast<double>(v), 0.0);
}

}  // namespace
}  // namespace framework
