/*
 * Checks how TextFormat turns typed values into text: one value with one pattern through
 * FormatValue, and whole texts with numbered items through Format. Each table row holds a value, a
 * pattern and the expected text, so a new case is one more row. Bad input takes a different path
 * in each method: Format hands the text back as it came and writes an error line to the log,
 * whereas FormatValue throws. The fixture's log keeps its lines between calls, so the loops that
 * count errors clear it first.
 */
#include "framework/utilities/text/text_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/testing/world_test.h"

namespace framework {
namespace {

struct ValueCase {
  FormatArg value;
  const char* format;
  const char* expected;
};

class TextFormatTest : public engine::testing::WorldTest {};

TEST_F(TextFormatTest, ValuesFollowTheInvariantCulture) {
  // Halves in custom patterns go away from zero, so 2.5f gives 3 and -2.5f gives -3, while -0.4f
  // loses its sign once it rounds to 0. Under F2, 2.675 gives 2.67 because the stored double lies
  // just below the half. The last comma in "#,##0," divides by a thousand: 1234567 becomes
  // 1234.567 and then 1,235.
  const ValueCase cases[] = {
      // general texts: shortest round trip, exponent past the type's digits
      {FormatArg(0.1f), "", "0.1"},
      {FormatArg(1.00012f), "", "1.00012"},
      {FormatArg(std::numeric_limits<float>::max()), "", "3.4028235E+38"},
      {FormatArg(10000000.0f), "", "1E+07"},
      {FormatArg(16777216.0f), "", "16777216"},
      {FormatArg(0.0001f), "", "0.0001"},
      {FormatArg(0.00001f), "", "1E-05"},
      {FormatArg(-2.5f), "", "-2.5"},
      {FormatArg(1e15), "", "1E+15"},
      {FormatArg(123456789012345.0), "", "123456789012345"},
      {FormatArg(0.1), "", "0.1"},
      {FormatArg(int32_t{-42}), "", "-42"},
      {FormatArg(int64_t{9000000000}), "", "9000000000"},
      {FormatArg(true), "", "True"},
      {FormatArg(std::string("text")), "0.00", "text"},
      // custom patterns
      {FormatArg(int32_t{7}), "00", "07"},
      {FormatArg(int32_t{123}), "00", "123"},
      {FormatArg(45.6f), "0.00", "45.60"},
      {FormatArg(0.0f), "0.00", "0.00"},
      {FormatArg(100.0f), "0.00", "100.00"},
      {FormatArg(2.5f), "0", "3"},
      {FormatArg(-2.5f), "0", "-3"},
      {FormatArg(-0.4f), "0", "0"},
      {FormatArg(1234567.891), "#,##0.##", "1,234,567.89"},
      {FormatArg(1.5), "#.##", "1.5"},
      {FormatArg(0.25), "0%", "25%"},
      {FormatArg(1234567.0), "#,##0,", "1,235"},
      {FormatArg(-5.0), "0;(0)", "(5)"},
      {FormatArg(0.0), "0;(0);'zero'", "zero"},
      {FormatArg(3.0), "'x'0\\#", "x3#"},
      // standard formats
      {FormatArg(0.1f), "p", "10.00 %"},
      {FormatArg(0.5f), "P0", "50 %"},
      {FormatArg(12.3456), "P1", "1,234.6 %"},
      {FormatArg(2.5), "F0", "3"},
      {FormatArg(2.675), "F2", "2.67"},
      {FormatArg(1234.5), "N1", "1,234.5"},
      {FormatArg(int32_t{5}), "D3", "005"},
      {FormatArg(int32_t{-1}), "X", "FFFFFFFF"},
      {FormatArg(int32_t{255}), "x4", "00ff"},
      {FormatArg(1234.5678), "E2", "1.23E+003"},
      {FormatArg(1234.5678), "G3", "1.23E+03"},
      {FormatArg(std::numeric_limits<double>::quiet_NaN()), "0.00", "NaN"},
      {FormatArg(-std::numeric_limits<float>::infinity()), "", "-Infinity"},
      {FormatArg(DateTime(2024, 3, 5, 14, 7, 9)), "yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(TextFormat::FormatValue(c.value, c.format), c.expected) << "format \"" << c.format << "\"";
}

TEST_F(TextFormatTest, CompositeTextsFillTheirItems) {
  EXPECT_EQ(TextFormat::Format("{0}: {1}, {2} count: {3}", "_value", 1.5f, "list", size_t{3}),
            "_value: 1.5, list count: 3");
  EXPECT_EQ(TextFormat::Format("{1}{0}", 'a', 'b'), "ba");
  // Doubled braces stand for literal ones, so "{{" gives "{", the item gives 5 and "}}" gives "}".
  EXPECT_EQ(TextFormat::Format("{{{0}}}", 5), "{5}");
  // A positive alignment pads on the left and a negative one on the right, here to a width of 4.
  EXPECT_EQ(TextFormat::Format("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
  EXPECT_EQ(TextFormat::Format("{0:0.00} / {1:p}", 3.14159, 0.25f), "3.14 / 25.00 %");
  // A null C string fills its item with nothing, and the empty log below shows that this is no
  // error.
  EXPECT_EQ(TextFormat::Format("x{0}y", static_cast<const char*>(nullptr)), "xy");
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(TextFormatTest, BrokenCompositeTextsAreLoggedAndReturnedAsTheyAre) {
  // With 5 as the sole argument these are an index past the arguments, an unclosed item, a stray
  // brace, an index that is no number and an unknown format letter.
  const char* broken[] = {"{1}", "{0", "}", "{x}", "{0:Q}"};
  for (const char* f : broken) {
    log->Clear();
    EXPECT_EQ(TextFormat::Format(f, 5), f);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1) << f;
  }
  // D takes whole numbers only, so a float is refused, and here by an exception.
  EXPECT_THROW(TextFormat::FormatValue(FormatArg(1.5f), "D2"), std::invalid_argument);
}

TEST_F(TextFormatTest, AlignmentAndPrecisionAreBoundedAndAnItemBeyondIsNamed) {
  // A localised text is outside input: none of these may overflow, allocate gigabytes or run long.
  struct Case {
    const char* format;
    const char* error;
  } cases[] = {
      {"{0,-2147483648}", "the item {0,-2147483648}: the alignment -2147483648 is beyond 999999 either way"},
      {"{0,2000000000}", "the item {0,2000000000}: the alignment 2000000000 is beyond 999999 either way"},
      {"{0:D999999999}", "the item {0:D999999999}: the precision of the format \"D999999999\" is over 99"},
      {"{1:g9428243}", "the item {1:g9428243}: the precision of the format \"g9428243\" is over 99"},
      {"{1:F100}", "the item {1:F100}: the precision of the format \"F100\" is over 99"},
  };
  for (const Case& c : cases) {
    log->Clear();
    // The D row uses the whole number and the g and F rows use the double, so it is the bound that
    // fails and not the type.
    EXPECT_EQ(TextFormat::Format(c.format, 5, 2.5), c.format);
    // Asserted rather than expected, since the next line reads the first log entry.
    ASSERT_EQ(log->Count(engine::LogLevel::Error), 1) << c.format;
    EXPECT_NE(log->lines[0].text.find(c.error), std::string::npos) << log->lines[0].text;
  }
  // The largest bounds still work.
  EXPECT_EQ(TextFormat::Format("{0,-999999}", 5).size(), 999999u);
  // 99 digits is the largest precision taken: 98 zeros and the 5.
  EXPECT_EQ(TextFormat::Format("{0:D99}", 5), std::string(98, '0') + "5");
}

}  // namespace
}  // namespace framework
