// What network A's calls answer with: request and status records, and the
// errors of loads, displays and the consent service, each with a message and
// a code.
#pragma once

#include <cstdint>
#include <string>

namespace sdk::network_a {

// Codes of load errors. NoFill is the network's answer that it had no ad for
// the request.
enum class ErrorCode : std::int32_t {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
};

struct LoadFailure {
    std::string Message;
    std::int32_t Code = 0;
};

struct ShowFailure {
    std::string Message;
    std::int32_t Code = 0;
};

struct ConsentError {
    std::string Message;
    std::int32_t Code = 0;
};

// A load request and its privacy marks: ads that are not personalised
// (the user turned them off or declined consent), and treatment as
// directed at children. The stand-in records both with every request.
struct AdRequest {
    bool IsNonPersonalized = false;
    bool IsChildDirected = false;
};

// What the network was asked: the unit and the request's marks.
struct RequestRecord {
    std::string UnitId;
    bool IsNonPersonalized = false;
    bool IsChildDirected = false;
};

struct InitializationStatus {
    bool IsReady = true;
};

struct Reward {
    std::string Type = "coins";
    std::int32_t Amount = 1;
};

enum class AdFormat : std::int32_t { AppOpen, Interstitial, Rewarded, Banner };

const char* FormatName(AdFormat format);

}  // namespace sdk::network_a
