/*
 * Parses the compiled-in services table once, on first use, into a function-local static. Also
 * builds the default path of the user's services file.
 */
#include "RdapServices.h"

#include <cstdlib>

const RdapBootstrap& ExtraServices() {
    static const RdapBootstrap services = RdapBootstrap::FromTable(CompiledInExtraServicesText);
    return services;
}

std::string DefaultUserServicesFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is unset, empty or relative is passed over.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tovrel-whois/rdap-services.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/tovrel-whois/rdap-services.json";
    return {};
}
