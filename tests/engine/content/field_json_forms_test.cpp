/*
 * Checks the JSON forms of two field kinds, maps with int keys and shared pointers, by calling
 * FieldJson's Write and Read directly. A read returns false on bad input, leaves the target as it
 * was, and puts the reason in the context.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

using IntMap = FieldJson<std::map<int, int>>;
using SharedInt = FieldJson<std::shared_ptr<int>>;

TEST(FieldJsonFormsTest, IntegerKeyedMapsAreObjectsOfDecimalKeys) {
  const std::map<int, int> counts{{-2, 1}, {3, 7}};
  nlohmann::json out;
  JsonFieldContext ctx;
  ASSERT_TRUE(IntMap::Write(counts, out, ctx));
  EXPECT_EQ(out, (nlohmann::json{{"-2", 1}, {"3", 7}}));
  std::map<int, int> back;
  ASSERT_TRUE(IntMap::Read(out, back, ctx));
  EXPECT_EQ(back, counts);

  // The whole key must be a number that fits an int: "3.5" has a tail, "" has no digits and
  // 99999999999 is past a 32-bit int.
  for (const char* key : {"x", "3.5", "", "99999999999"}) {
    JsonFieldContext bad;
    std::map<int, int> kept{{1, 1}};
    EXPECT_FALSE(IntMap::Read(nlohmann::json{{key, 1}}, kept, bad)) << key;
    EXPECT_NE(bad.Describe().find("not a whole number"), std::string::npos) << bad.Describe();
    EXPECT_EQ(kept, (std::map<int, int>{{1, 1}}));  // a failed read changes nothing
  }
  JsonFieldContext wrongValue;
  EXPECT_FALSE(IntMap::Read(nlohmann::json{{"4", "many"}}, back, wrongValue));
  // A bad value is reported under its map key.
  EXPECT_NE(wrongValue.Describe().find("[\"4\"]"), std::string::npos) << wrongValue.Describe();
}

TEST(FieldJsonFormsTest, SharedValuesMayBeNull) {
  JsonFieldContext ctx;
  nlohmann::json out;
  ASSERT_TRUE(SharedInt::Write(nullptr, out, ctx));
  EXPECT_TRUE(out.is_null());
  ASSERT_TRUE(SharedInt::Write(std::make_shared<int>(5), out, ctx));
  EXPECT_EQ(out, 5);
  auto value = std::make_shared<int>(1);
  // Reading null clears a pointer that held a value.
  ASSERT_TRUE(SharedInt::Read(nlohmann::json(nullptr), value, ctx));
  EXPECT_EQ(value, nullptr);
  // The pointer is null at this point, so the read has to create the int.
  ASSERT_TRUE(SharedInt::Read(nlohmann::json(8), value, ctx));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 8);
  EXPECT_FALSE(SharedInt::Read(nlohmann::json("eight"), value, ctx));
  EXPECT_EQ(*value, 8);
}

}  // namespace
}  // namespace engine
