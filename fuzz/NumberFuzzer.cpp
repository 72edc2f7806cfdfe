// parseInteger against a second parser written as a character-by-character state machine.

#include "platform/system/Number.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// The starting 99 is above both bases used, so a character that is no digit or letter ends as -1,
// as does a digit too large for the base: 'g' gives 16, which is not below 16.
int digitValue(unsigned char c, int base)
{
    int value = 99;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Accepts leading blanks, then either an optionally signed decimal or an unsigned hex number after
// $, x or 0x. After a sign a 0 leads to Decimal, not Zero, so "-0x1" is refused.
std::optional<int32_t> referenceParse(std::string_view text)
{
    enum class State { Blanks, Signed, Zero, Decimal, HexPrefix, Hex };
    State state = State::Blanks;
    bool negative = false;
    int64_t value = 0;
    for (unsigned char c : text) {
        const int decimal = digitValue(c, 10);
        const int hex = digitValue(c, 16);
        switch (state) {
        case State::Blanks:
            if (c == ' ')
                continue;
            if (c == '+' || c == '-') {
                negative = c == '-';
                state = State::Signed;
            } else if (c == '$' || c == 'x' || c == 'X') {
                state = State::HexPrefix;
            } else if (c == '0') {
                state = State::Zero;
            } else if (decimal >= 0) {
                value = decimal;
                state = State::Decimal;
            } else {
                return std::nullopt;
            }
            break;
        case State::Zero:
            if (c == 'x' || c == 'X') {
                state = State::HexPrefix;
                break;
            }
            // A first 0 not followed by x is an ordinary leading zero: "007" gives 7.
            [[fallthrough]];
        case State::Signed:
        case State::Decimal:
            if (decimal < 0)
                return std::nullopt;
            value = value * 10 + decimal;
            // One more than INT32_MAX is let through because the sign is applied only at the end:
            // "-2147483648" is valid, while the same digits without the minus are refused there.
            // Stopping here also keeps value far from overflowing.
            if (value > 2147483648LL)
                return std::nullopt;
            state = State::Decimal;
            break;
        case State::HexPrefix:
        case State::Hex:
            if (hex < 0)
                return std::nullopt;
            value = value * 16 + hex;
            if (value > 0xFFFFFFFFLL)
                return std::nullopt;
            state = State::Hex;
            break;
        }
    }
    switch (state) {
    case State::Zero:
        return 0;
    case State::Decimal:
        if (negative)
            value = -value;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(value);
    case State::Hex:
        // Hex covers all 32 bits and wraps to negative: "$FFFFFFFF" gives -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    // Empty or blank text, a lone sign and a prefix without digits end here.
    default:
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (platform::parseInteger(text) != referenceParse(text))
        std::abort();
    return 0;
}
