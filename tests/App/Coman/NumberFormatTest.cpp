/*
 * Pins how float amounts become display text: a general form without padding, a two-decimal form,
 * and a rupee form that puts the sign before the general one.
 */
#include "Coman/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormat, GeneralHasNoFixedDecimals) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c :
       {Case{100.0f, "100"}, Case{99.5f, "99.5"}, Case{0.0f, "0"}, Case{-0.0f, "0"},
        Case{0.1f, "0.1"}, Case{12.5f, "12.5"}, Case{-5.25f, "-5.25"}, Case{1234567.0f, "1234567"},
        Case{12345678.0f, "1.234568E+07"}, Case{10.0f / 3.0f, "3.333333"}})
    EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

TEST(NumberFormat, FixedTwoDecimalsAndRupees) {
  EXPECT_EQ(FormatF2(12.5f), "12.50");
  EXPECT_EQ(FormatF2(0.0f), "0.00");
  // Rounding to two decimals leaves zero, and the minus sign has to go with it.
  EXPECT_EQ(FormatF2(-0.001f), "0.00");
  EXPECT_EQ(FormatF2(1000.0f), "1000.00");
  EXPECT_EQ(Rupees(99.5f), "₹99.5");
  EXPECT_EQ(Rupees(10.0f), "₹10");
}

}  // namespace
