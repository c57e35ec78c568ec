#pragma once

// Where IANA publishes the bootstrap registries.
inline constexpr const char* DefaultBootstrapBase = "https://data.iana.org/rdap/";

// Where IANA publishes the registrar IDs with each registrar's RDAP base URL.
inline constexpr const char* DefaultRegistrarIds =
    "https://www.iana.org/assignments/registrar-ids/registrar-ids-1.csv";
