#pragma once

// IANA's registry of registrar IDs as CSV ("ID,Registrar Name,Status,RDAP Base URL"): where each
// accredited registrar's RDAP service is, for a registry record that names its registrar's IANA
// ID but gives no usable link to the registrar's record.

#include <optional>
#include <string>
#include <string_view>

// Whether the text is that CSV: its first line names the columns.
bool IsRegistrarIdsCsv(std::string_view csv);

// The registrar's RDAP base URL (ending in '/') for the ID, nullopt when the ID is not listed or
// its URL is not https://. Quoted fields (names with commas) are read as CSV has them.
std::optional<std::string> RegistrarRdapBase(std::string_view csv, std::string_view ianaId);
