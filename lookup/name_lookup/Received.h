#pragma once

// What a lookup received from one source, kept as the record is read from it and as the tool
// prints it: a WHOIS server's reply, or an RDAP server's answer. An RDAP body is parsed once, where
// it was fetched (or read from a file or the store), and its tree kept here; a WHOIS reply is read
// by its bytes once, and that text serves the record readers and the printing alike.

#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "Record.h"
#include "ReplyDisplay.h"
#include "ServerContact.h"

struct Received {
    ServerContact::Protocol protocol = ServerContact::Protocol::Whois;
    std::string host;  // WHOIS: the server that sent it
    int port = 43;     // WHOIS
    std::string url;   // RDAP: where the answer was read (after any redirect)
    std::string bytes;  // byte for byte as received; RDAP: the body, empty when none was kept
    long httpStatus = 0;  // RDAP: 200 the object, 404 no such object, 429 refused for query rate
    std::optional<std::chrono::seconds> retryAfter;  // RDAP's 429: the wait it asked for
    std::shared_ptr<const nlohmann::json> tree;       // RDAP: the body parsed; null when not JSON
    // RDAP 200: the record its fetch (or the file's reading) read from tree, for the record
    // function to take; null when none was read.
    std::shared_ptr<Record> record;
    // WHOIS: the reply read by its bytes (ReplyByBytes.h): its text, in UTF-8 or in Shift_JIS
    // where a Japanese reading gives it so.
    DisplayReply decoded;
};

// A WHOIS reply from host:port, read by its bytes once; charset: the user's, over every rule.
Received WhoisReceived(std::string host, int port, std::string bytes,
                       const std::optional<std::string>& charset);

// An RDAP answer read at url with its status, its body already parsed (null: not JSON).
Received RdapReceived(std::string url, std::string bytes, long httpStatus,
                      std::shared_ptr<const nlohmann::json> tree);

// The WHOIS reply's text in UTF-8, as the record readers take it.
std::string Utf8Text(const Received& received);
