#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Tells the system that [begin, begin + size) is about to be written for the first time and may
// be backed by huge pages. Fresh memory is mapped page by page as it is first written, and on a
// large buffer one fault per 4 KiB page costs far more than the writing itself; a huge page takes
// one fault per 2 MiB. Only ranges of a few MiB are advised, where the saving outweighs the calls.
// The contents never change; where the advice is unknown or refused, nothing happens.
inline void AdviseHugePages(void* begin, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    constexpr std::size_t smallest = std::size_t{4} << 20;
    // Linux 5.14 and 6.1; older C library headers lack the names.
    constexpr int populateWrite = 23;  // MADV_POPULATE_WRITE
    constexpr int collapse = 25;       // MADV_COLLAPSE
    if (size < smallest) return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (start + size) & ~(hugePage - 1);
    auto advise = [](std::uintptr_t at, std::size_t length, int advice) {
        (void)::madvise(reinterpret_cast<void*>(at), length, advice);
    };
    // The 2 MiB-aligned middle faults in huge pages from now on.
    advise(first, last - first, MADV_HUGEPAGE);
    // The huge pages at the two ends reach past the range, so they take no advice, and the first
    // already holds the allocator's header. Each is made huge now, with one page of the range in
    // it mapped first; the system does so only where the whole huge page lies in one mapping, and
    // keeps every byte of it. A large buffer of the allocator fills its mapping, so its ends
    // usually qualify.
    if (first != start) advise(first - hugePage, hugePage, collapse);
    if (last != start + size) {
        advise(last, 4096, populateWrite);
        advise(last, hugePage, collapse);
    }
#else
    (void)begin;
    (void)size;
#endif
}
