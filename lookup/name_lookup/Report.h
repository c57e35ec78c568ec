#pragma once

#include <string>

#include "NameLookup.h"

// The messages of one lookup as they arise: kept in the answer in order, and passed on at once to
// the services' onMessage.
class Report {
public:
    Report(LookupAnswer& answer, const LookupServices& services, LookupMessage::Encoding encoding)
        : answer_(answer), services_(services), encoding_(encoding) {}

    void Message(std::string text) { Add({encoding_, std::move(text)}); }
    void Utf8(std::string text) { Add({LookupMessage::Encoding::Utf8, std::move(text)}); }

    // Ends the lookup with that outcome; the failure is told too unless it was told already.
    void Fail(LookupOutcome outcome, LookupFailure failure, bool tell = true) {
        answer_.outcome = outcome;
        answer_.error = failure.Text();
        answer_.failure = std::move(failure);
        if (tell) Message(answer_.error);
    }

private:
    void Add(LookupMessage message) {
        if (services_.onMessage) services_.onMessage(message);
        answer_.messages.push_back(std::move(message));
    }

    LookupAnswer& answer_;
    const LookupServices& services_;
    LookupMessage::Encoding encoding_;
};
