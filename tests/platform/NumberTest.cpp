/*
 * Checks the parsing of 32-bit integers from text and the writing of 64-bit integers as decimal
 * text, each against a table. In the parsing table nullopt marks text that must be refused.
 */
#include "platform/system/Number.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::parseInteger;

struct NumberCase {
    std::string_view text;
    std::optional<int32_t> expected;
};

// Decimal text must fit int32_t. Hex text takes no sign but may fill all 32 bits, read as two's
// complement: 0XFFFFFFFF is -1, while $100000000 needs a 33rd bit and is refused. The last row
// gives its length, since a view made from the plain literal would end at the NUL and read as 1.
const NumberCase kNumberCases[] = {
    {"0", 0},
    {"123", 123},
    {"+5", 5},
    {"-5", -5},
    {"-0", 0},
    {"   42", 42},
    {"0000000000000000000012", 12},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"+2147483647", 2147483647},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"$FF", 255},
    {"$ff", 255},
    {"xff", 255},
    {"X1A", 26},
    {"0x7fffffff", 2147483647},
    {"0XFFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$00000000000001", 1},
    {"  $10", 16},
    {"$100000000", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"-$1", std::nullopt},
    {"+0x1", std::nullopt},
    {"0x-1", std::nullopt},
    {"$ 1", std::nullopt},
    {"00x1", std::nullopt},
    {"$G", std::nullopt},
    {"12 ", std::nullopt},
    {"12a", std::nullopt},
    {"1 2", std::nullopt},
    {"- 1", std::nullopt},
    {"1e3", std::nullopt},
    {"\t1", std::nullopt},
    {"\n1", std::nullopt},
    {"１２", std::nullopt},
    {"\u300012", std::nullopt},
    {std::string_view("1\0", 2), std::nullopt},
};

TEST(ParseInteger, AcceptsExactlyTheNumberForms)
{
    for (const NumberCase& c : kNumberCases)
        EXPECT_EQ(parseInteger(c.text), c.expected) << "text: \"" << c.text << "\"";
}

TEST(ToDecimal, WritesSignedDecimal)
{
    // INT64_MAX would come out wrong if the value were cut to 32 bits on the way.
    const std::pair<int64_t, std::string_view> cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {INT32_MIN, "-2147483648"}, {INT64_MAX, "9223372036854775807"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(platform::toDecimal(value), text);
}

}  // namespace
