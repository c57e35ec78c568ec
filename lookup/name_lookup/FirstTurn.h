#pragma once

#include <chrono>
#include <optional>

#include "NameLookup.h"

// Asks the caller's beforeContact before a server is asked. It may hold the lookup until the
// server's turn comes (the batch runner does): that wait before the first query is not the
// lookup's own time, so its deadline moves by it. The time limit counts from the first query.
class FirstTurn {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    FirstTurn(const LookupServices& services, Deadline& deadline)
        : services_(services), deadline_(deadline) {}

    void BeforeContact(const ServerContact& contact) {
        if (!services_.beforeContact) return;
        const auto start = std::chrono::steady_clock::now();
        services_.beforeContact(contact);
        if (first_ && deadline_) *deadline_ += std::chrono::steady_clock::now() - start;
        first_ = false;
    }

private:
    const LookupServices& services_;
    Deadline& deadline_;
    bool first_ = true;
};
