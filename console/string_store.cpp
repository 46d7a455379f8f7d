/*
 * Stores strings as blocks appended to a fixed byte array, each found through a descriptor that
 * holds its data offset. make appends at top_, release only marks a block empty, and
 * giveBackEmptyBlocks slides the live blocks down when a new one does not fit. A ConsoleString
 * holds a descriptor number, so it survives such a move, while bytes taken from view() must not be
 * kept across it. The store must outlive its strings.
 */
#include "console/string_store.h"

#include <cstring>
#include <utility>

#include "console/run_stop.h"

namespace zerlo {

// The source is left without a store, so one object alone releases the block.
ConsoleString::ConsoleString(ConsoleString&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)), descriptor_(other.descriptor_) {}

ConsoleString& ConsoleString::operator=(ConsoleString&& other) noexcept {
    if (this != &other) {
        release();
        store_ = std::exchange(other.store_, nullptr);
        descriptor_ = other.descriptor_;
    }
    return *this;
}

ConsoleString::~ConsoleString() { release(); }

Bytes ConsoleString::view() const {
    return store_ == nullptr ? Bytes() : store_->view(descriptor_);
}

void ConsoleString::release() {
    if (store_ != nullptr) store_->release(descriptor_);
    store_ = nullptr;
}

ConsoleString StringStore::make(Bytes text, std::uint16_t position) {
    if (text.size() > longestString) throw RuntimeError{errorStringTooLong, position};
    // Returns before the search: an empty string works even with all 64 descriptors in use.
    if (text.empty()) return ConsoleString();
    std::size_t free = 0;
    while (free < descriptorCount && descriptors_[free].inUse) ++free;
    if (free == descriptorCount) throw RuntimeError{errorNoDescriptor, position};
    const std::size_t needed = headerSize + text.size();
    if (top_ + needed > spaceSize) {
        if (!giveBackEmptyBlocks()) throw RuntimeError{errorDamagedBlocks, position};
        if (top_ + needed > spaceSize) throw RuntimeError{errorStringSpaceFull, position};
    }
    const auto descriptor = static_cast<std::uint16_t>(free);
    // With top_ at 100, the length goes to 100, the owner to 102 and the data to 104, which is the
    // offset kept.
    writeWord(top_, static_cast<std::uint16_t>(text.size()));
    writeWord(top_ + 2, descriptor);
    std::memcpy(space_.data() + top_ + headerSize, text.data(), text.size());
    descriptors_[free] = Descriptor{static_cast<std::uint32_t>(top_ + headerSize),
                                    static_cast<std::uint16_t>(text.size()), true};
    top_ += needed;
    return ConsoleString(this, descriptor);
}

std::size_t StringStore::descriptorsInUse() const {
    std::size_t count = 0;
    for (const Descriptor& d : descriptors_) count += d.inUse ? 1 : 0;
    return count;
}

Bytes StringStore::view(std::uint16_t descriptor) const {
    const Descriptor& d = descriptors_[descriptor];
    return Bytes(reinterpret_cast<const char*>(space_.data() + d.offset), d.length);
}

void StringStore::release(std::uint16_t descriptor) {
    Descriptor& d = descriptors_[descriptor];
    if (!d.inUse) return;
    // Overwrites the owner word, 2 bytes before the data; the length stays, so the walk can step
    // over the block.
    writeWord(d.offset - 2, emptyBlock);
    d.inUse = false;
}

bool StringStore::giveBackEmptyBlocks() {
    std::size_t read = 0, write = 0;
    while (read < top_) {
        if (read + headerSize > top_) return false;
        const std::uint16_t length = readWord(read);
        const std::uint16_t owner = readWord(read + 2);
        const std::size_t blockSize = headerSize + length;
        if (read + blockSize > top_) return false;
        if (owner != emptyBlock) {
            // The remainder keeps the index inside the array until the next line rejects an owner
            // of 64 or more.
            Descriptor& d = descriptors_[owner % descriptorCount];
            if (owner >= descriptorCount || !d.inUse || d.offset != read + headerSize) return false;
            // Blocks of 14 live, 24 empty and 9 live bytes: the last moves from 38 to 14, and top_
            // falls from 47 to 23.
            std::memmove(space_.data() + write, space_.data() + read, blockSize);
            d.offset = static_cast<std::uint32_t>(write + headerSize);
            write += blockSize;
        }
        read += blockSize;
    }
    top_ = write;
    return true;
}

std::uint16_t StringStore::readWord(std::size_t at) const {
    return static_cast<std::uint16_t>(space_[at] | (space_[at + 1] << 8));
}

void StringStore::writeWord(std::size_t at, std::uint16_t value) {
    space_[at] = static_cast<std::uint8_t>(value & 0xFF);
    space_[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace zerlo
