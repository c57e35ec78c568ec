#pragma once

// Services beyond IANA's dns.json: registries that run RDAP but are missing from it (a table
// compiled in), and the user's own file of services in dns.json's form, which adds to or
// overrides both.

#include <string>
#include <string_view>

#include "RdapBootstrap.h"

// data/rdap-extra-services.tsv as compiled in.
extern const std::string_view CompiledInExtraServicesText;

// The services of that table.
const RdapBootstrap& ExtraServices();

// $XDG_CONFIG_HOME/tovrel-whois/rdap-services.json, or ~/.config/tovrel-whois/rdap-services.json
// when XDG_CONFIG_HOME is unset or not an absolute path; empty when neither gives a folder.
std::string DefaultUserServicesFile();
