#pragma once

#include <cstdint>

namespace velkaro {

// An RGB colour. Colour numbers written as decimal text are 0x00BBGGRR.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;

    static constexpr Colour fromNumber(long number)
    {
        return {static_cast<std::uint8_t>(number & 0xFF),
                static_cast<std::uint8_t>((number >> 8) & 0xFF),
                static_cast<std::uint8_t>((number >> 16) & 0xFF)};
    }
    constexpr long number() const { return long(r) | (long(g) << 8) | (long(b) << 16); }
    friend constexpr bool operator==(Colour, Colour) = default;
};

namespace colours {
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};
inline constexpr Colour grey{192, 192, 192};
inline constexpr Colour darkGrey{128, 128, 128};
inline constexpr Colour court{168, 129, 74};
// The system window-text colour on standard schemes.
inline constexpr Colour windowText{0, 0, 0};
} // namespace colours

} // namespace velkaro
