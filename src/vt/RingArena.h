#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

namespace tarnwick::vt {

// Storage for runs of T that are released oldest first, as scrollback lines are: blocks of
// BlockSize elements filled in order, a run never straddling two. A run costs no allocation of its
// own. The first block starts small and doubles while it is filled, so a short history costs
// little; a block whose runs are all released is kept as the one spare for the next block, so a
// full scrollback that keeps scrolling allocates nothing. Positions count every element ever handed
// out, modulo 2^32 (BlockSize divides 2^32, so block numbers wrap with them); fewer than 2^32
// elements may be live at once. Growing a block moves its elements: pointers from at() are valid
// until the next allocate().
template <typename T, std::uint32_t BlockSize>
class RingArena {
    static_assert((BlockSize & (BlockSize - 1)) == 0, "BlockSize must be a power of two");
    // Blocks are left uninitialised and elements are copied in whole.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // A block holds a little less than BlockSize (which fixes how positions map to blocks): a
    // block of exactly 128 kB or more would be mapped by the allocator for itself and unmapped
    // when released, to be faulted in again page by page by the next terminal.
    static constexpr std::uint32_t BlockCapacity = BlockSize - std::max<std::uint32_t>(1, 64 / sizeof(T));
    static constexpr std::uint32_t MaxRun = BlockCapacity;

    // Room for `count` (<= MaxRun) consecutive elements: the position of the first, and where
    // they are (valid until the next allocate).
    struct Run {
        std::uint32_t position;
        T* elements;
    };
    Run allocate(std::uint32_t count)
    {
        if (count <= room_) { // the usual case: more room in the block being filled
            const Run run{tail_, next_};
            tail_ += count;
            next_ += count;
            room_ -= count;
            return run;
        }
        const std::uint32_t position = allocateInNewSpace(count);
        return Run{position, count > 0 ? at(position) : nullptr};
    }

    T* at(std::uint32_t position) { return blocks_[blockIndex(position)].data.get() + position % BlockSize; }
    const T* at(std::uint32_t position) const { return blocks_[blockIndex(position)].data.get() + position % BlockSize; }

    // Everything before `position` is no longer used: whole blocks before its block are released.
    void releaseBefore(std::uint32_t position)
    {
        const std::uint32_t block = position / BlockSize;
        while (!blocks_.empty() && firstBlock_ != block) {
            if (blocks_.front().capacity == BlockCapacity) spare_ = std::move(blocks_.front().data);
            blocks_.pop_front();
            firstBlock_ = (firstBlock_ + 1) % BlockNumbers;
        }
        if (blocks_.empty()) forgetRoom();
    }

    // Releases everything, spare included.
    void clear()
    {
        blocks_.clear();
        spare_.reset();
        tail_ = 0;
        firstBlock_ = 0;
        forgetRoom();
    }

    std::size_t memoryBytes() const
    {
        std::size_t elements = spare_ ? BlockCapacity : 0;
        for (const Block& block : blocks_) elements += block.capacity;
        return elements * sizeof(T);
    }

private:
    // allocate() when the block being filled has no room: the next block, or this one grown.
    std::uint32_t allocateInNewSpace(std::uint32_t count)
    {
        std::uint32_t offset = tail_ % BlockSize;
        if (offset != 0 && offset + count > BlockCapacity) {
            tail_ += BlockSize - offset; // to the next block
            offset = 0;
        }
        const std::uint32_t position = tail_;
        if (count == 0) return position;
        if (blocks_.empty()) firstBlock_ = position / BlockSize;
        while (blocks_.size() <= blockIndex(position)) blocks_.push_back(newBlock());
        Block& block = blocks_.back();
        reserve(block, offset, offset + count);
        tail_ += count;
        next_ = block.data.get() + offset + count;
        room_ = block.capacity - (offset + count);
        return position;
    }

    void forgetRoom()
    {
        next_ = nullptr;
        room_ = 0;
    }

    static constexpr std::uint32_t FirstCapacity = std::min<std::uint32_t>(BlockCapacity, 1024);
    static constexpr std::uint32_t BlockNumbers = std::uint32_t((std::uint64_t(1) << 32) / BlockSize);

    struct Free {
        void operator()(T* elements) const { std::free(elements); }
    };
    using Storage = std::unique_ptr<T, Free>;
    struct Block {
        Storage data;
        std::uint32_t capacity = 0;
    };

    static Storage allocateStorage(std::uint32_t capacity)
    {
        const std::size_t bytes = std::size_t(capacity) * sizeof(T);
        void* storage = std::malloc(bytes);
        if (!storage) throw std::bad_alloc();
        if (bytes >= PopulateBytes) populate(storage, bytes);
        return Storage(static_cast<T*>(storage));
    }

    // A large block is filled line by line soon after it is taken: asking the kernel for all of
    // its pages at once costs about half of taking a fault on each page as it is first written
    // (a streaming terminal's first 10,000 lines touch some 15 MB). Small first blocks stay lazy,
    // so an idle terminal's short history costs only what it uses. Where the kernel lacks the
    // request, the pages fault in as before.
    static constexpr std::size_t PopulateBytes = 64 * 1024;
    static void populate([[maybe_unused]] void* storage, [[maybe_unused]] std::size_t bytes)
    {
#ifdef MADV_POPULATE_WRITE
        static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(storage) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(storage) + bytes) & ~(page - 1);
        if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
    }

    std::size_t blockIndex(std::uint32_t position) const { return (position / BlockSize - firstBlock_) % BlockNumbers; }

    // Only the first block starts small: one that follows is needed whole.
    Block newBlock()
    {
        if (spare_) return Block{std::move(spare_), BlockCapacity};
        if (blocks_.empty()) return Block{};
        return Block{allocateStorage(BlockCapacity), BlockCapacity};
    }

    // Makes `block`, whose first `used` elements are taken, hold at least `needed`.
    static void reserve(Block& block, std::uint32_t used, std::uint32_t needed)
    {
        if (needed <= block.capacity) return;
        std::uint32_t capacity = std::max(block.capacity, FirstCapacity);
        while (capacity < needed) capacity = std::min(capacity * 2, BlockCapacity);
        Storage data = allocateStorage(capacity);
        if (block.data) std::memcpy(static_cast<void*>(data.get()), block.data.get(), std::size_t(used) * sizeof(T));
        block.data = std::move(data);
        block.capacity = capacity;
    }

    std::deque<Block> blocks_; // blocks_[0] is block number firstBlock_
    Storage spare_;
    std::uint32_t firstBlock_ = 0;
    std::uint32_t tail_ = 0; // the next position handed out
    // Where tail_ lies in the block being filled, and how much more that block holds.
    T* next_ = nullptr;
    std::uint32_t room_ = 0;
};

} // namespace tarnwick::vt
