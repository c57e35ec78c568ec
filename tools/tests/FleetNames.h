#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Names whose WHOIS servers are all different, for runs against a LoopbackFleet: name i goes to
// fleet server i through the loopback resolver's TOVREL_LOOPBACK_HOSTS.
struct FleetNames {
    std::vector<std::string> domains;  // "fleet.TLD", one for each server
    std::vector<std::string> hosts;    // the table's server for each
    std::string environment;           // "TOVREL_LOOPBACK_HOSTS=host=127.0.0.2,..."
};

// A reply that every registry of the fleet reads as the record of name: the line that names the
// domain in each of their layouts (the ICANN one, "domain:", the bracketed .jp one, the indented
// block) and a name server, so that a run counts each name as registered whichever server answered.
std::string FleetRecord(const std::string& name);

// count domains under top-level domains whose table server asks port 43 as typed and refers
// nowhere; throws when the table has not that many.
FleetNames ChooseFleetNames(std::size_t count);
