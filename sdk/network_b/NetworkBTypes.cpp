/*
 * Turns the service's enum codes into short fixed names for messages and logs. The argument's type
 * picks the overload, so Offline gives the same text from an initialization error and from a load
 * error. The views point at string literals, so they stay valid for the whole run.
 */
#include "sdk/network_b/NetworkBTypes.h"

namespace sdk::network_b {

std::string_view ErrorName(InitializationError error)
{
    switch (error) {
    case InitializationError::Internal:
        return "Internal";
    case InitializationError::InvalidArgument:
        return "InvalidArgument";
    case InitializationError::Offline:
        return "Offline";
    }
    // Reached only by a value outside the enumerators, such as a number cast to the type.
    return "Unknown";
}

std::string_view ErrorName(LoadError error)
{
    switch (error) {
    case LoadError::NotInitialized:
        return "NotInitialized";
    case LoadError::NoFill:
        return "NoFill";
    case LoadError::Offline:
        return "Offline";
    case LoadError::InvalidPlacement:
        return "InvalidPlacement";
    case LoadError::Internal:
        return "Internal";
    }
    return "Unknown";
}

std::string_view ErrorName(ShowError error)
{
    switch (error) {
    case ShowError::NotInitialized:
        return "NotInitialized";
    case ShowError::NotReady:
        return "NotReady";
    case ShowError::AlreadyShowing:
        return "AlreadyShowing";
    case ShowError::PlaybackFailed:
        return "PlaybackFailed";
    case ShowError::InvalidPlacement:
        return "InvalidPlacement";
    }
    return "Unknown";
}

std::string_view ErrorName(CompletionState state)
{
    // With no fallback name here, whatever isn't Completed reads as Skipped.
    return state == CompletionState::Completed ? "Completed" : "Skipped";
}

}  // namespace sdk::network_b
