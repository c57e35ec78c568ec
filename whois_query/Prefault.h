#pragma once

#include <cstddef>

// Maps the whole memory pages inside [begin, begin + size) for writing in one system call, where
// the system offers it; their contents stay as they are. A large reply is written into fresh
// memory, and one page fault per page would otherwise cost more than receiving the bytes. Where
// the system cannot, nothing happens and the pages are faulted in as they are first written.
void PrefaultForWriting(char* begin, std::size_t size) noexcept;
