/*
 * Exercises the CSV reader at two levels: ParseCSV, which cuts text into rows of string cells, and
 * Deserialize, which turns those rows into typed records. Sample and the names of Shape are
 * registered by namespace-scope initialisers, so both are known before a test body runs. Most
 * tests compare finished values, while the error test compares fragments of the exception text.
 */
#include "game/csv/csv_serializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "framework/sheets/sheet_value_types.h"
#include "game/catalogue/level_rows.h"

namespace game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Star is 5, not 2, so a cell holding "5" shows that numbers are matched by value and not by
// position.
enum class Shape { Circle = 0, Square = 1, Star = 5 };

// A record with one field of each kind the reader fills.
struct Sample {
  std::string name;
  // The -1 defaults tell a field that was left alone from one that was converted to 0.
  int count = -1;
  long long big = -1;
  float ratio = -1.f;
  bool flag = false;
  Shape shape = Shape::Circle;
  std::vector<int> numbers;
  std::vector<std::string> words;
  int Capital = -1;
};

ENGINE_REGISTER(Sample, "game::CsvSample")
    .Fields(ENGINE_FIELDS(name, count, big, ratio, flag, shape, numbers, words, Capital));
// The lambda runs for its side effect during static initialisation; the bool merely gives it
// something to initialise.
[[maybe_unused]] const bool kShapeNames = [] {
  framework::SheetValueTypes::AddEnum<Shape>(
      {{"Circle", Shape::Circle}, {"Square", Shape::Square}, {"Star", Shape::Star}});
  return true;
}();

TEST(CSVSerializerTest, CharacterRules) {
  struct Case {
    const char* what;
    std::string text;
    Rows rows;
  };
  // In these literals "\\n" is a backslash followed by the letter n, while "\n" is a real line
  // feed.
  const Case cases[] = {
      {"CR/LF, an empty line, a trailing comma",
       "Id,PrefabAddress\r\n1,a\r\n\r\n2,b,\r\n",
       {{"Id", "PrefabAddress"}, {"1", "a"}, {"2", "b"}}},
      {"empty cells between separators stay", "a,,b", {{"a", "", "b"}}},
      {"quoted separator", "\"a,b\",c", {{"a,b", "c"}}},
      {"doubled quote", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
      {"backslash quote", "\"say \\\"hi\\\"\"", {{"say \"hi\""}}},
      {"backslash n inside quotes", "\"two\\nlines\"", {{"two\nlines"}}},
      {"backslash n outside quotes", "two\\nlines", {{"two\\nlines"}}},
      {"line feed inside quotes", "\"a\nb\",c", {{"a\nb", "c"}}},
      {"text before a quote joins the quoted text", "ab\"c,d\"", {{"abc,d"}}},
      {"text after a closing quote is a cell of its own", "\"a\"b,c", {{"a", "b", "c"}}},
      {"an unclosed quote takes the rest", "x,\"open,\nrest", {{"x", "open,\nrest"}}},
      {"empty quoted cell", "\"\",x", {{"", "x"}}},
      {"only line ends", "\r\n\n\r", {}},
      {"no final line end", "a,b", {{"a", "b"}}},
  };
  // Whole rows are compared, so the number of cells counts too: "2,b," must give two cells, not a
  // third empty one.
  for (const Case& c : cases) EXPECT_EQ(CSVSerializer::ParseCSV(c.text, ','), c.rows) << c.what;
  EXPECT_EQ(CSVSerializer::ParseCSV("a;b,c", ';'), (Rows{{"a", "b,c"}}));
}

TEST(CSVSerializerTest, ConversionsByFieldType) {
  // The third record has six cells for eleven headers, which covers columns missing at the end of
  // a row.
  const std::string text =
      "name,count,big,ratio,flag,shape,numbers,words,capital,Capital,extra\n"
      "first,2.5,9000000000,0.25,True,Square,\"1,2,3\",\"a, b\",7,8,ignored\n"
      "second,3.5,-4,1e3,false,5,,,,\n"
      "third, 12 ,,,TRUE,Star\n";
  const std::vector<Sample> out = CSVSerializer::Deserialize<Sample>(text);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].name, "first");
  // 2.5 gives 2 and 3.5 gives 4. Both are needed: truncation would give 2 and 3, rounding halves
  // up 3 and 4.
  EXPECT_EQ(out[0].count, 2);  // ties to even
  EXPECT_EQ(out[1].count, 4);
  EXPECT_EQ(out[2].count, 12);
  // Too large for 32 bits, so the value must not pass through an int on its way.
  EXPECT_EQ(out[0].big, 9000000000LL);
  EXPECT_EQ(out[0].ratio, 0.25f);
  EXPECT_EQ(out[1].ratio, 1000.f);
  EXPECT_TRUE(out[0].flag);
  EXPECT_FALSE(out[1].flag);
  EXPECT_TRUE(out[2].flag);
  EXPECT_EQ(out[0].shape, Shape::Square);
  EXPECT_EQ(out[1].shape, Shape::Star);  // by number
  EXPECT_EQ(out[2].shape, Shape::Star);
  EXPECT_EQ(out[0].numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(out[0].words, (std::vector<std::string>{"a", " b"}));  // split, not trimmed
  EXPECT_EQ(out[0].Capital, 8);  // "capital" does not match the field "Capital"
  // Empty cells and a short row keep the defaults.
  EXPECT_TRUE(out[1].numbers.empty());
  EXPECT_EQ(out[1].Capital, -1);
  EXPECT_EQ(out[2].big, -1);
  EXPECT_EQ(out[2].Capital, -1);
}

TEST(CSVSerializerTest, HeadersMatchByDeclaredNameInAnyOrder) {
  // "Note" has no field and "surplus" has no header; neither may disturb the other columns.
  auto rows =
      CSVSerializer::Deserialize<RemoteLevelData>("PrefabAddress,Note,Id\nNew_006,x,1\nL_134,y,2,surplus");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].PrefabAddress, "New_006");
  EXPECT_EQ(rows[0].Id, "1");
  EXPECT_EQ(rows[1].PrefabAddress, "L_134");
  // Headers that match no field still yield one record per row, with its fields at their defaults.
  auto lower = CSVSerializer::Deserialize<RemoteLevelData>("id,prefabaddress\n1,New_006");
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0].Id, "");
  EXPECT_EQ(lower[0].PrefabAddress, "");
  // Header matching does not use this folding, or "id" above would have filled Id.
  EXPECT_EQ(CSVSerializer::NormalizeName("Prefab Address_2!"), "prefabaddress2");
  EXPECT_TRUE(CSVSerializer::Deserialize<RemoteLevelData>("Id,PrefabAddress").empty());
}

TEST(CSVSerializerTest, ErrorsNameRowColumnAndText) {
  struct Case {
    std::string text;
    std::vector<std::string> mentions;
  };
  // Rows and columns count from 1 and the header is row 1, so "bad,abc" is row 3. The repeated
  // "Id" is reported although Sample has no such field.
  const Case cases[] = {
      {"", {"no header"}},
      {"\r\n\r\n", {"no header"}},
      {"Id,PrefabAddress,Id\n1,a,2", {"\"Id\" twice", "columns 1 and 3"}},
      {"name,count\nok,1\nbad,abc", {"row 3", "\"count\"", "\"abc\"", "whole number"}},
      {"count\n99999999999", {"row 2", "\"99999999999\""}},
      {"count\n1e10.5", {"\"1e10.5\""}},
      {"ratio\nfast", {"\"ratio\"", "\"fast\"", "not a number"}},
      {"flag\nyes", {"\"yes\"", "true or false"}},
      {"shape\nsquare", {"\"square\"", "enumeration"}},  // names are case-sensitive
      {"numbers\n\"1,x\"", {"\"numbers\"", "\"x\""}},
  };
  for (const Case& c : cases) {
    try {
      CSVSerializer::Deserialize<Sample>(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const CSVError& e) {
      // Fragments are looked up one by one, so the wording around them may change freely.
      for (const std::string& m : c.mentions)
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what() << " lacks " << m;
    }
  }
}

}  // namespace
}  // namespace game
