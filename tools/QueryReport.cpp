#include "QueryReport.h"

#include "WhoisQueryUsage.h"

std::string EscapedBytes(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(bytes.size());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\t') {
            escaped += "\\t";
        } else if (byte == '\\' || byte == '"') {
            escaped += '\\';
            escaped += byte;
        } else if (value >= 0x20 && value < 0x7F) {
            escaped += byte;
        } else {
            escaped += "\\x";
            escaped += Hex[value >> 4];
            escaped += Hex[value & 0x0F];
        }
    }
    return escaped;
}

std::string QueryReport(std::string_view host, int port, std::string_view queryLine) {
    const std::string program = WhoisQueryProgram;
    return program + ": server " + EscapedBytes(host) + " port " + std::to_string(port) + "\n" +
           program + ": query line \"" + EscapedBytes(queryLine) + "\"\n";
}
