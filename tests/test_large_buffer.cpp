/*
 * Tests huge-page memory by itself and as the allocator behind standard containers, checking the
 * start address and that contents survive moves, growth and shrinking.
 */
#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace velkaro;

TEST(LargeBuffer, StartsOnAHugePageAndHoldsWhatIsWritten)
{
    // The extra 5 bytes make the size no whole number of pages. The last of them, at index 3 MiB +
    // 4, is read through the new owner after the move.
    LargeBuffer buffer(3 * 1024 * 1024 + 5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (2 * 1024 * 1024), 0u);
    std::memset(buffer.data(), 'x', 3 * 1024 * 1024 + 5);
    LargeBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.data()[3 * 1024 * 1024 + 4], 'x');
}

// Containers grow from the heap into huge page mappings and shrink back, keeping their
// contents through every move.
TEST(LargeAllocator, KeepsContentsAcrossGrowthFromTheHeapToLargeMappings)
{
    std::vector<long, LargeAllocator<long>> numbers;
    for (long i = 0; i < 1000000; ++i)
        numbers.push_back(i * 7);
    for (long i = 0; i < 1000000; i += 999)
        ASSERT_EQ(numbers[i], i * 7);
    numbers.resize(10);
    numbers.shrink_to_fit();
    EXPECT_EQ(numbers[9], 63);

    std::basic_string<char, std::char_traits<char>, LargeAllocator<char>> text;
    for (int i = 0; i < 200000; ++i)
        text += "name ";
    EXPECT_EQ(text.size(), 1000000u);
    EXPECT_EQ(text.substr(999995), "name ");
}
