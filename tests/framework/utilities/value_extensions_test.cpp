/*
 * Checks the small value helpers: hex colours, dates and weeks, time spans, vectors, strings and
 * number texts, mostly by walking a table of inputs and expected results. Some of the state they
 * use outlives a call: the local time offset, the current culture, the random state and the log.
 * The fixture sets the offset back after a test, and the title case test restores the culture
 * itself. Error counts add up within a test until the log is cleared, and some of the expected
 * counts rely on that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/math/random.h"
#include "engine/runtime/clock.h"
#include "engine/testing/world_test.h"
#include "framework/utilities/extensions/color_extension.h"
#include "framework/utilities/extensions/date_time_extension.h"
#include "framework/utilities/extensions/string_extensions.h"
#include "framework/utilities/extensions/string_number.h"
#include "framework/utilities/extensions/vector3_extension.h"
#include "platform/device/device.h"

namespace framework {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

class ValueExtensionsTest : public engine::testing::WorldTest {
 protected:
  // The offset is static, so a test that leaves it at +7 hours would shift local times in the
  // tests after it.
  void TearDown() override {
    DateTime::SetLocalOffset(minutes(0));
    WorldTest::TearDown();
  }
};

TEST_F(ValueExtensionsTest, HexTextsGiveColoursOnTheUnitScale) {
  struct Case {
    const char* hex;
    Color expected;
  };
  // Six digits give full alpha; eight are read as red, green, blue, alpha, so FF800080 has 128/255
  // in both green and alpha. Leading hash signs are skipped, even two of them, and lower case
  // digits count too.
  const Case cases[] = {
      {"#FF8000", Color(1, 128 / 255.f, 0, 1)},
      {"FF800080", Color(1, 128 / 255.f, 0, 128 / 255.f)},
      {"##00ff00", Color(0, 1, 0, 1)},
  };
  for (const Case& c : cases) {
    const Color got = ColorExtension::HexToColor(c.hex);
    EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.hex;
    EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.hex;
    EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.hex;
    EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.hex;
  }
  EXPECT_TRUE(log->lines.empty());
  // The lengths here are 5, 7, 0 and 9 digits, and GG is not hex. Both forms run before the count
  // is read, so a bad text may cause one error line for the pair, no more.
  for (const char* bad : {"FF800", "#FF80001", "GG8000", "", "FF8000801"}) {
    log->Clear();
    EXPECT_FALSE(ColorExtension::TryHexToColor(bad).has_value()) << bad;
    const Color got = ColorExtension::HexToColor(bad);
    EXPECT_EQ(got.a, 0.0f);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1) << bad;
  }
  // Channels are held to the range 0 to 1 first, so 2 gives FF and -1 gives 00. Then 0.5 * 255 =
  // 127.5 rounds to 128, which is 80 in hex, and 0.25 gives 63.75, rounded to 64 or 40 in hex.
  EXPECT_EQ(ColorExtension::GetHexRGB(Color(1, 0.5f, 2, 0.25f)), "FF80FF");
  EXPECT_EQ(ColorExtension::GetHexRGBA(Color(1, 0.5f, -1, 0.25f)), "FF800040");

  // SetAlpha accepts this plain local struct, so a type needs no common base class, just a way to
  // read and set its colour.
  struct Graphic {
    Color c{0.2f, 0.4f, 0.6f, 1};
    Color color() const { return c; }
    void SetColor(const Color& v) { c = v; }
  } image;
  ColorExtension::SetAlpha(image, 0.3f);
  EXPECT_FLOAT_EQ(image.c.a, 0.3f);
  EXPECT_FLOAT_EQ(image.c.g, 0.4f);
  ColorExtension::SetAlpha(static_cast<Graphic*>(nullptr), 0.5f);
  // The log was last cleared before the final bad hex text, so the two errors are that text's and
  // the null graphic's.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
}

TEST_F(ValueExtensionsTest, DatesAndWeeks) {
  const DateTime wednesday(2024, 3, 6, 14, 7, 9);
  struct WeekCase {
    DateTime date;
    DayOfWeek start;
    DateTime expected;
  };
  // 6 March 2024 is a Wednesday, two days after Monday the 4th. With a Monday start a Sunday ends
  // its week, so the 10th goes back six days. A date already on the start day keeps its day and
  // loses only its time. Friday 1 March with a Saturday start goes back six days, over 29
  // February, to the 24th.
  const WeekCase weeks[] = {
      {wednesday, DayOfWeek::Monday, DateTime(2024, 3, 4)},
      {DateTime(2024, 3, 10, 23, 0, 0), DayOfWeek::Monday, DateTime(2024, 3, 4)},  // a Sunday
      {DateTime(2024, 3, 4, 8, 0, 0), DayOfWeek::Monday, DateTime(2024, 3, 4)},
      {wednesday, DayOfWeek::Sunday, DateTime(2024, 3, 3)},
      {DateTime(2024, 3, 1), DayOfWeek::Saturday, DateTime(2024, 2, 24)},
  };
  for (const WeekCase& c : weeks) {
    const DateTime got = DateTimeExtension::StartOfWeek(c.date, c.start);
    EXPECT_EQ(got, c.expected) << c.date.ToString();
    EXPECT_EQ(got.Hour(), 0);
  }
  EXPECT_EQ(wednesday.DayOfWeek(), DayOfWeek::Wednesday);

  DateTime::SetLocalOffset(hours(7));
  // The clock time is printed as it stands and only the suffix depends on the kind: the local
  // offset for a local date, zero for a universal one.
  EXPECT_EQ(DateTimeExtension::ToISO8601(DateTime(2024, 3, 5, 14, 7, 9, 0, DateTimeKind::Local)),
            "2024-03-05 14:07:09+07:00");
  EXPECT_EQ(DateTimeExtension::ToISO8601(DateTime(2024, 3, 5, 7, 7, 9, 0, DateTimeKind::Utc)),
            "2024-03-05 07:07:09+00:00");
  // -150 minutes is -02:30, with the sign written once. The date below is given no kind and takes
  // the local offset.
  DateTime::SetLocalOffset(minutes(-150));
  EXPECT_EQ(DateTimeExtension::ToISO8601(DateTime(2024, 3, 5, 14, 7, 9)), "2024-03-05 14:07:09-02:30");
}

TEST_F(ValueExtensionsTest, BinaryDateTextsRoundTripInUniversalTime) {
  DateTime::SetLocalOffset(hours(3));
  // At +3 hours, 23:30 local time is 20:30 universal time.
  const DateTime local(2023, 12, 31, 23, 30, 0, 250, DateTimeKind::Local);
  const DateTime utc = local.ToUniversalTime();
  EXPECT_EQ(utc.Hour(), 20);
  const std::string text = DateTimeExtension::ToUniversalBinaryString(local);
  // The text is one 64-bit number in decimal: the ticks in the low bits, with bit 62 set to mark
  // universal time.
  EXPECT_EQ(text, std::to_string(utc.Ticks() | (int64_t{1} << 62)));
  const DateTime back = StringExtensions::ToBinaryUniversalDateTime(text);
  EXPECT_EQ(back, utc);
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);

  // Read once and compared for equality, so the clock must stand still until the loop ends. Of the
  // bad texts, the twenty-digit one does not fit 64 bits, and the last is 2^62 - 1, whose ticks
  // lie far past the last calendar day.
  const DateTime now = DateTime::UtcNow();
  // Absent, not a number, out of the calendar: the current universal time, not a crash.
  for (const char* bad : {"", "12ab", "99999999999999999999", "4611686018427387903"})
    EXPECT_EQ(StringExtensions::ToBinaryUniversalDateTime(bad), now) << bad;
}

TEST_F(ValueExtensionsTest, ReadableSpans) {
  struct Case {
    std::chrono::microseconds span;
    const char* text;
  };
  // Parts that are zero are left out, so 26 hours and 5 seconds shows no minutes, and days do not
  // roll over into a larger unit. The sign is dropped: -90 seconds reads as 1m 30s. Spans under a
  // second have no part left and give "0 seconds".
  const Case cases[] = {
      {seconds(0), "0 seconds"},
      {milliseconds(999), "0 seconds"},
      {seconds(-90), "1m 30s"},
      {hours(2), "2h"},
      {hours(26) + seconds(5), "1d 2h 5s"},
      {hours(24 * 400) + minutes(1), "400d 1m"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeExtension::ToReadableString(c.span), c.text);
}

TEST_F(ValueExtensionsTest, VectorTests) {
  // The last argument bounds the squared distance: points 0.1 apart give 0.01, which is under 0.02
  // but over 0.005.
  EXPECT_TRUE(Vector3Extension::Compare(Vector3(0, 0, 0), Vector3(0.1f, 0, 0), 0.02));
  EXPECT_FALSE(Vector3Extension::Compare(Vector3(0, 0, 0), Vector3(0.1f, 0, 0), 0.005));
  // A point exactly on the rim is inside. The second point is off in z alone, so z counts towards
  // the distance.
  EXPECT_TRUE(Vector3Extension::InsideCircle(Vector3(1, 0, 0), Vector3(0, 0, 0), 1));
  EXPECT_FALSE(Vector3Extension::InsideCircle(Vector3(0, 0, 1.1f), Vector3(0, 0, 0), 1));

  struct RoundCase {
    Vector3 v;
    int digits;
    MidpointRounding mode;
    Vector3 expected;
  };
  // 0.125, 2.5 and -0.5 are exact in binary, so they are true halves and show the mode: 2.5 goes
  // to 2 with ToEven and to 3 with AwayFromZero. A result of minus zero would still equal the
  // expected 0.
  const RoundCase cases[] = {
      {{0.125f, 2.5f, -1.4567f}, 2, MidpointRounding::ToEven, {0.12f, 2.5f, -1.46f}},
      {{0.125f, 2.5f, -0.5f}, 0, MidpointRounding::ToEven, {0, 2, 0}},
      {{0.125f, 2.5f, -0.5f}, 0, MidpointRounding::AwayFromZero, {0, 3, -1}},
      {{0.125f, 1, 1}, 2, MidpointRounding::AwayFromZero, {0.13f, 1, 1}},
  };
  for (const RoundCase& c : cases) {
    const Vector3 r = Vector3Extension::Round(c.v, c.digits, c.mode);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.z, c.expected.z);
  }
  // With no mode given, the half in 1.25 goes to the even digit and gives 1.2.
  const Vector2 r2 = Vector3Extension::Round(Vector2(1.25f, -2.449f), 1);
  EXPECT_FLOAT_EQ(r2.x, 1.2f);
  EXPECT_FLOAT_EQ(r2.y, -2.4f);
  // 16 digits is more than Round takes: the vector comes back as it was and one error is logged.
  const Vector3 unchanged = Vector3Extension::Round(Vector3(1.234f, 0, 0), 16);
  EXPECT_FLOAT_EQ(unchanged.x, 1.234f);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);

  const Bound2D bound(-1, 1, 2, 3);
  for (int i = 0; i < 50; ++i) {
    // The x and y given here lie outside the bound and are replaced; z is carried over.
    const Vector3 p = Vector3Extension::RandomInBound2D(Vector3(9, 9, 7), bound);
    EXPECT_TRUE(bound.Contains(p));
    EXPECT_EQ(p.z, 7);
  }
  // The same seed replays the same draws, so a change in the order of drawing x and y would show
  // here.
  engine::Random::InitState(5);
  const float x = engine::Random::Range(-1.0f, 1.0f);
  engine::Random::InitState(5);
  EXPECT_EQ(Vector3Extension::RandomInBound2D(Vector3(), bound).x, x);  // x drawn first
}

TEST_F(ValueExtensionsTest, StringOperations) {
  struct TitleCase {
    const char* culture;
    const char* in;
    const char* out;
  };
  const TitleCase titles[] = {{"en-US", "hello WORLD", "Hello World"},
                              {"en-US", "o'neil's cafe", "O'neil's Cafe"},
                              {"en-US", "3rd-place  x", "3Rd-Place  X"},
                              {"en-US", "", ""},
                              {"en-US", "a1b c", "A1b C"},
                              {"fr-FR", "ÉTÉ CHAUD", "Été Chaud"},
                              {"ru-RU", "привет МИР", "Привет Мир"},
                              {"vi-VN", "ĐÊM tối", "Đêm Tối"},
                              {"vi-VN", "TRĂNG «RẰM»", "Trăng «Rằm»"},
                              {"tr-TR", "istanbul ilk", "İstanbul İlk"},
                              {"tr-TR", "IŞIK", "Işık"},
                              {"en-US", "istanbul", "Istanbul"},
                              {"en-US", "e\u0301COLE", "E\u0301cole"}};
  for (const TitleCase& c : titles) {
    platform::Device::SetCurrentCulture({c.culture});
    EXPECT_EQ(StringExtensions::ToTitleCase(c.in), c.out) << c.culture << " " << c.in;
  }
  platform::Device::SetCurrentCulture(platform::CultureInfo::InvariantCulture());

  struct RemoveCase {
    const char* text;
    const char* start;
    const char* end;
    const char* out;
  };
  // Pairs are matched from the end of the text: an end marker joins the nearest start marker
  // before it. In "a[x[y]z]" the last "]" meets the second "[", so "y]z" goes. In "a|b|c|d" the
  // bars around c are used first, which leaves b with a single bar. A line break stops a match,
  // and the markers are plain text, not patterns.
  const RemoveCase removes[] = {
      {"a[x]b[y]c", "[", "]", "a[]b[]c"},
      {"a[x[y]z]", "[", "]", "a[x[]"},
      {"<b>bold</b> and <b>more</b>", "<b>", "</b>", "<b></b> and <b></b>"},
      {"a[x\ny]b", "[", "]", "a[x\ny]b"},
      {"no tags", "[", "]", "no tags"},
      {"(.*)x(.*)", "(", ")", "()x()"},
      {"a|b|c|d", "|", "|", "a|b||d"},
  };
  for (const RemoveCase& c : removes)
    EXPECT_EQ(StringExtensions::RemoveBetween(c.text, c.start, c.end), c.out);

  const std::string empty, full = "x";
  EXPECT_FALSE(StringExtensions::IsNotNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(StringExtensions::IsNotNullOrEmpty(&empty));
  EXPECT_TRUE(StringExtensions::IsNotNullOrEmpty(&full));
  EXPECT_FALSE(StringExtensions::IsNotEmpty(""));
  EXPECT_TRUE(StringExtensions::IsNotEmpty(full));
}

TEST_F(ValueExtensionsTest, NumberTextsFromTables) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // Fractions are cut, not rounded: 12.9 gives 12 and -0.5 gives 0. Percentages are cut to tenths
  // and then shown with two decimals, so 45.678 reads 45.60.
  const Case cases[] = {
      {StringNumber::IntToText(0), "0"},
      {StringNumber::ToText(199999), "199999"},
      {StringNumber::ToIntText(12.9f), "12"},
      {StringNumber::ToIntText(-0.5f), "0"},
      {StringNumber::IntToTimeText(7), "07"},
      {StringNumber::IntToTimeText(59), "59"},
      {StringNumber::PercentageToText(100), "100.00"},
      {StringNumber::PercentageToText(45.678f), "45.60"},
      {StringNumber::PercentageToText(0.3f), "0.30"},
      {StringNumber::PercentageToText(0), "0.00"},
      {StringNumber::SecondsToMinuteText(125), "2m 5s"},
      {StringNumber::SecondsToMinuteText(59), "0m 59s"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  // Tenths from 0.0 to 100.0 make 1001 entries, and the index is the percentage times ten.
  EXPECT_EQ(StringNumber::NumberStringPercentage().size(), 1001u);
  EXPECT_EQ(StringNumber::NumberStringPercentage()[456], "45.60");

  // 60 and 200000 lie one past the ends of their tables. 1e30 does not fit an int at all, and
  // converting it before a range check would be undefined behaviour.
  EXPECT_THROW(StringNumber::IntToTimeText(60), std::out_of_range);
  EXPECT_THROW(StringNumber::PercentageToText(150), std::out_of_range);
  EXPECT_THROW(StringNumber::PercentageToText(-1), std::out_of_range);
  EXPECT_THROW(StringNumber::IntToText(200000), std::out_of_range);
  EXPECT_THROW(StringNumber::IntToText(-1), std::out_of_range);
  EXPECT_THROW(StringNumber::ToIntText(1e30f), std::out_of_range);
}

}  // namespace
}  // namespace framework
