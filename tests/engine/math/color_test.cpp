/*
 * Checks how colours turn into text and back, and how float colours relate to bytes and to hue,
 * saturation and value. The parser tests feed literal strings and compare the result as bytes, so
 * float rounding stays out of the comparison. One formatter test sends a parsed colour back to
 * text to show that the two directions agree.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorUtility, ParsesHexFormsAndNames) {
  struct Case {
    const char* text;
    Color32 expected;
  };
  // In the short forms each digit is doubled: in #F80 the F becomes FF (255) and the 8 becomes 88
  // (136). Without an alpha part, alpha is 255. Names match in any of the letter cases tried here.
  const Case cases[] = {
      {"#FF8000", {255, 128, 0, 255}}, {"#ff800080", {255, 128, 0, 128}}, {"#F80", {255, 136, 0, 255}},
      {"#F808", {255, 136, 0, 136}},   {"#000000", {0, 0, 0, 255}},       {"red", {255, 0, 0, 255}},
      {"Orange", {255, 165, 0, 255}},  {"GREY", {128, 128, 128, 255}},    {"white", {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    Color color;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color)) << c.text;
    EXPECT_EQ(c.expected, Color32(color)) << c.text;
  }
}

TEST(ColorUtility, RejectsBadInputAndClearsTheOutput) {
  for (const char* text : {"", "#", "#12", "#12345", "#1234567", "#123456789", "#GG0000", "FF0000", "#FF 000",
                           "notacolor", "#FF0000 "}) {
    // Starts from white, so the check for clear shows that a failed parse overwrites the output.
    Color color = Color::white();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color)) << '"' << text << '"';
    EXPECT_EQ(Color::clear(), color) << text;
  }
}

TEST(ColorUtility, FormatsUpperCaseHexRoundingAndClamping) {
  EXPECT_EQ("FF8000", ColorUtility::ToHtmlStringRGB(Color(1, 128 / 255.0f, 0, 0.5f)));
  // Out-of-range channels clamp to FF and 00, and alpha 0.5 is 127.5 of 255, which rounds up to 80
  // in hex.
  EXPECT_EQ("FF800080", ColorUtility::ToHtmlStringRGBA(Color(1.5f, 128 / 255.0f, -1, 0.5f)));
  Color parsed;
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#12AB9F40", parsed));
  EXPECT_EQ("12AB9F40", ColorUtility::ToHtmlStringRGBA(parsed));
}

TEST(Color, ArithmeticLerpAndConversions) {
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color::Lerp(Color::black(), Color::white(), 0.5f));
  EXPECT_EQ(Color::white(), Color::Lerp(Color::black(), Color::white(), 2));
  EXPECT_EQ(Color(0.5f, 0, 0.5f, 0.5f), Color::magenta() * 0.5f);
  EXPECT_EQ(Color::yellow(), Color(Color32(255, 235, 4, 255)));
  EXPECT_EQ(Color::grey(), Color::gray());
  EXPECT_EQ(Color32(128, 0, 255, 0), Color32(Color(0.5f, 0, 1, 0)));
  EXPECT_EQ(Color::cyan(), Color::HSVToRGB(0.5f, 1, 1));
  float h, s, v;
  Color::RGBToHSV(Color(1, 0.5f, 0), h, s, v);
  // The hue is a fraction of a full turn: red 1, green 0.5 and blue 0 give 60 * 0.5 = 30 degrees.
  EXPECT_NEAR(30.0f / 360.0f, h, 1e-6f);
  EXPECT_EQ(1.0f, s);
  EXPECT_EQ(1.0f, v);
}

}  // namespace
}  // namespace engine
