#pragma once

// A failure of asking a WHOIS server, raised by the TCP client, the resolver or the proxy's
// client, as a value: its kind, the server, what happened. Told by the exception's type and
// code, never by its text (the window's texts, which the window keeps).

#include <cstddef>
#include <exception>

#include "LookupFailure.h"
#include "ReferralChain.h"

// received: how many bytes of the reply had come when it failed.
LookupFailure WhoisFailure(const std::exception_ptr& failure, const WhoisServer& server,
                           const LookupSettings& settings, std::size_t received = 0);

// The time limit of the whole lookup reached while asking server.
LookupFailure TimeLimitFailure(const WhoisServer& server);
