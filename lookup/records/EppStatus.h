#pragma once

// Domain states in one vocabulary: the EPP status names (RFC 5731, RFC 3915), which RDAP's
// status values map to (RFC 8056), and the registries' own words (vocabulary/status-words.tsv).

#include <string>
#include <string_view>
#include <vector>

#include "RecordTime.h"

// The EPP form of a state as a WHOIS reply or an RDAP document writes it: "client transfer
// prohibited", "CLIENT-TRANSFER-PROHIBITED", "clientTransferProhibited
// https://icann.org/epp#clientTransferProhibited" and "(pending delete)" all give their EPP name;
// "ok" and RDAP's "active" stay as they are. Any other state comes back as written, trimmed, with
// a trailing URL dropped.
std::string EppStatusName(std::string_view written);

// One status in the record's form, and a date the registry wrote beside it.
struct StatusWord {
    std::string word;  // "clientTransferProhibited", "registered", "connected", "inactive/dnsHold"
    std::string date;  // NormalizedTime (unzoned: its date) of a parenthesis holding a date, else ""
};

// The record's form of one written status: the EPP name for every state that is one, in any case
// or spacing; a registry's prose by the status word table ("Registered until expiry date." gives
// "registered", "Transfer Prohibited by Registrar" "clientTransferProhibited"); any other state in
// lower case as written. Without a trailing URL, a " - remark" (.kz "ok - Normal state."), a final
// full stop, or a parenthesis: one holding a date gives `date` ("Connected (2027/03/31)" is
// "connected", 2027-03-31, the expiry where the registry's sheet says so), any other is a remark
// ("(Secured by CoCCA Premium Registry Lock)"). A compound "inactive/dnsHold" (.it) keeps both
// parts, each in its form. An empty word when nothing is left.
StatusWord NormalizedStatus(std::string_view written, DateOrder order = DateOrder::YearMonthDay);

// The statuses of one line, each as NormalizedStatus gives it, in order, without repeats: split at
// commas (", " .rs .sk, "," .tw; none inside a parenthesis), at " / ", and at blanks where every
// word is a status of its own ("clientDeleteProhibited clientTransferProhibited"), but not inside
// a state of several words ("Transfer Prohibited by Registrar", "client hold").
std::vector<StatusWord> SplitStatuses(std::string_view line, DateOrder order = DateOrder::YearMonthDay);

// What a status in the record's form says of the name: every EPP state and the registries' words
// for a live registration mean registered; "reserved", "unassignable" reserved; "available",
// "free", "no object found" available; a word nobody described means nothing.
enum class StatusMeaning { None, Registered, Reserved, Available };
StatusMeaning MeaningOfStatus(std::string_view word);
