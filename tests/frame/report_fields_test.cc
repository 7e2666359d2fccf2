#include "frame/report_fields.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(ReportFieldsTest, WideFiguresAreGivenWhole) {
  EXPECT_EQ(AmountField(1234567.96, 14), "     1.234.568");
  // 100 GB of a long history: 15 characters in a column of 14.
  EXPECT_EQ(AmountField(100e9, 14), "100.000.000.000");
  EXPECT_EQ(NumberField(45, 6), "    45");
  EXPECT_EQ(NumberField(1000000, 6), "1000000");
  EXPECT_EQ(OneDecimalField(4.5, 6), "   4.5");
  EXPECT_EQ(OneDecimalField(0.25, 6), "   0.3");
  EXPECT_EQ(OneDecimalField(123456.7, 6), "123456.7");
}

}  // namespace
}  // namespace vamo
