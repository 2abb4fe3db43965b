// Web addresses: a reference resolved against the address of the document
// that names it (the standard rules for relative references), and the
// scheme of an address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class WebAddress {
public:
    // `reference` (absolute, or relative to `base`) as an absolute address;
    // none, with the reason in `error`, when either does not parse or the
    // base is needed but not absolute.
    static std::optional<std::string> Resolve(std::string_view base, std::string_view reference,
                                              std::string* error = nullptr);
    // The scheme in lower case ("https"), empty when the text has none.
    static std::string SchemeOf(std::string_view address);
    // The address as a log line may show it: scheme, host, port and path,
    // without the user name, password, query or fragment it may carry.
    // Text that does not parse as an address shows as "(not an address)".
    static std::string ForLog(std::string_view address);
};

}  // namespace engine
