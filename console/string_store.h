// The string store: the space behind console strings, with the limits of the original
// run-time system.
//
// A fixed number of string descriptors and a fixed string space. A string is a block in
// the space, headed by its length and the descriptor that owns it; a released block stays
// as an empty block until the space runs out, when the live blocks are moved together and
// the empty ones given back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/screen.h"

namespace zerlo {

class StringStore;

// A console string, owned: moving hands the block over, and destruction releases it.
// The empty string needs no block.
class ConsoleString {
public:
    ConsoleString() = default;
    ConsoleString(ConsoleString&& other) noexcept;
    ConsoleString& operator=(ConsoleString&& other) noexcept;
    ConsoleString(const ConsoleString&) = delete;
    ConsoleString& operator=(const ConsoleString&) = delete;
    ~ConsoleString();

    Bytes view() const;
    operator Bytes() const { return view(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return size() == 0; }

private:
    friend class StringStore;
    ConsoleString(StringStore* store, std::uint16_t descriptor)
        : store_(store), descriptor_(descriptor) {}
    void release();

    StringStore* store_ = nullptr;
    std::uint16_t descriptor_ = 0;
};

class StringStore {
public:
    static constexpr std::size_t longestString = 32750;
    static constexpr std::size_t descriptorCount = 64;
    static constexpr std::size_t spaceSize = 65536;

    // A string holding `text`. Raises 15 for a text longer than the longest string, 14
    // when no descriptor is free, 7 when the space is full even after the empty blocks
    // have been given back, and 242 when the blocks are found damaged while they are.
    ConsoleString make(Bytes text, std::uint16_t position);

    std::size_t descriptorsInUse() const;

private:
    friend class ConsoleString;
    static constexpr std::size_t headerSize = 4;
    static constexpr std::uint16_t emptyBlock = 0xFFFF;

    struct Descriptor {
        std::uint32_t offset = 0;  // of the block's data
        std::uint16_t length = 0;
        bool inUse = false;
    };

    Bytes view(std::uint16_t descriptor) const;
    void release(std::uint16_t descriptor);
    // Moves the live blocks together; false when the chain of blocks is damaged.
    bool giveBackEmptyBlocks();
    std::uint16_t readWord(std::size_t at) const;
    void writeWord(std::size_t at, std::uint16_t value);

    std::array<Descriptor, descriptorCount> descriptors_{};
    std::array<std::uint8_t, spaceSize> space_{};
    std::size_t top_ = 0;
};

}  // namespace zerlo
