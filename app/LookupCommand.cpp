#include "LookupCommand.h"

#include <cstddef>

#include "DomainNameAscii.h"
#include "IdExceptions.h"
#include "IdWhois.h"
#include "ReplyDisplay.h"
#include "SearchTextQuery.h"
#include "TextOps.h"
#include "WhoisServerChoice.h"

namespace {

struct Ending {
    std::size_t chars;
    const char* letters;
    const char* host;
};

// Tested in this order; the 2-letter ending and a 3-letter one never both match.
constexpr Ending Endings[] = {
    {2, "JP", JpWhoisHost},
    {3, "ORG", OrgWhoisHost},
    {3, "COM", DefaultWhoisHost},
    {3, "NET", DefaultWhoisHost},
    {3, "EDU", DefaultWhoisHost},
};

// The most bytes of a reply that one character of the memo comes from: a JIS character with
// its own shift in and out. Only a reply made mostly of escapes could fit in the memo from more.
constexpr std::size_t MaxReplyBytesPerMemoCharacter = 8;

}  // namespace

std::string ChooseWhoisHost(const std::string& searchText, const std::string& currentHost) {
    // The length test counts bytes, the endings count characters.
    if (searchText.size() <= 3) return currentHost;
    const std::string upper = UpperCaseText(searchText);
    const char* host = nullptr;
    for (const Ending& ending : Endings)
        if (LastChars(upper, ending.chars) == ending.letters) host = ending.host;
    if (host != nullptr) return host;
    // Any other ending would go to the previous lookup's registry, which answers that a
    // registered name is free: the tool's table names the right one. Its fallback to IANA is
    // no registry's answer, so a name it does not list keeps the host as before.
    const WhoisServerChoice choice = ChooseWhoisServer(searchText);
    if (choice.service == WhoisService::Port43 && choice.kind != "iana") return choice.host;
    return currentHost;
}

void RunLookup(LookupWindow& window) {
    window.SetSearchText(StripText(window.SearchText()));
    window.SetServerText(StripText(window.ServerText()));
    if (window.SearchText().empty()) {
        window.ShowMessage("Enter Serch Domain");
        return;
    }
    // The server text first: while it holds something the Auto flag is not read here.
    if (window.ServerText().empty() && !window.AutoChecked()) {
        window.ShowMessage("Enter Whois Server");
        return;
    }

    window.ClearMemo();
    window.AddMemoLine("serching");
    // The query blocks the window; paint the line now or it never shows.
    window.RepaintMemo();

    // The box keeps the text as typed; only the query line carries its ASCII form.
    const std::string query = QueryTextForSearch(window.SearchText(), "CP932");
    TIdWhois& whois = window.Whois();
    if (window.AutoChecked())
        whois.SetHost(ChooseWhoisHost(std::string(WithoutEnglishSuffix(query)), whois.Host()));
    else
        whois.SetHost(window.ServerText());

    // A reply the memo could never take is not read past that point.
    whois.SetMaxReplySize(window.MemoMaxCharacters() * MaxReplyBytesPerMemoCharacter);
    std::string received;
    try {
        received = whois.Query(query);
    } catch (const EIdReplyTooLarge&) {
        window.RaiseMemoTooLarge();
    }
    DisplayReply reply = DecodeReplyForDisplay(std::move(received), whois.Host());
    if (reply.isUtf8)
        window.SetMemoTextUtf8(reply.text);
    else
        window.SetMemoText(reply.text);
}
