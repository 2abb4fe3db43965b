#include "app/delivery/LoadFailure.h"

#include "app/delivery/FolderToSave.h"
#include "engine/core/CancellationToken.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRequest.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app {
namespace {

enum class Kind { Cancellation, HttpRequest, Network, FileNotFound, InvalidArgument, AccessDenied, Other };

bool HasErrno(const std::system_error& error, std::initializer_list<int> codes)
{
    const std::error_condition condition = error.code().default_error_condition();
    if (condition.category() != std::generic_category()) {
        return false;
    }
    for (int code : codes) {
        if (condition.value() == code) {
            return true;
        }
    }
    return false;
}

Kind KindOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const engine::OperationCanceled&) {
        return Kind::Cancellation;
    } catch (const engine::HttpRequestError&) {
        return Kind::HttpRequest;
    } catch (const std::system_error& error) {
        if (HasErrno(error, {ENOENT, ENOTDIR})) {
            return Kind::FileNotFound;
        }
        if (HasErrno(error, {EINVAL, ENAMETOOLONG, EILSEQ, ELOOP})) {
            return Kind::InvalidArgument;
        }
        if (HasErrno(error, {EACCES, EPERM, EROFS})) {
            return Kind::AccessDenied;
        }
        if (HasErrno(error, {ENETDOWN, ENETUNREACH, ECONNREFUSED, ECONNRESET, EHOSTUNREACH, ETIMEDOUT})) {
            return Kind::Network;
        }
        return Kind::Other;
    } catch (const std::invalid_argument&) {
        return Kind::InvalidArgument;
    } catch (const std::out_of_range&) {
        return Kind::InvalidArgument;
    } catch (const std::length_error&) {
        return Kind::InvalidArgument;
    } catch (...) {
        return Kind::Other;
    }
}

// A full disk or quota shows in the message; the errno is checked too, for
// failures of the standard library that word it their own way.
bool IsDiskFull(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::system_error& error) {
        return std::string(error.what()).find("Disk full.") != std::string::npos || HasErrno(error, {ENOSPC, EDQUOT});
    } catch (const std::exception& error) {
        return std::string(error.what()).find("Disk full.") != std::string::npos;
    } catch (...) {
        return false;
    }
}

// The folder that refused a write: the nearest folder at or above the path
// the failure names (a folder that could not be made is not there yet), or
// the save folder when it names none.
std::filesystem::path RefusingFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    for (std::filesystem::path folder = path; !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder, ec)) {
            return folder;
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return FolderToSave::FolderPath();
}

struct FailureCause {
    std::filesystem::path named;
    std::error_code code;
};

// The path and the system error a failure carries; both empty for any other
// failure.
FailureCause CauseOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::filesystem::filesystem_error& error) {
        return {error.path1(), error.code()};
    } catch (const std::system_error& error) {
        return {{}, error.code()};
    } catch (...) {
        return {};
    }
}

// One line for the user's log, the folder and why, without the standard
// library's wording around them. Only a system error is denied access.
void LogNoAccess(const std::exception_ptr& failure)
{
    const auto [named, code] = CauseOf(failure);
    engine::Log::ErrorFormat("Cannot write into the folder {}: {}", RefusingFolder(named).string(), code.message());
}

}  // namespace

LoadStatus ClassifyLoadFailure(const std::exception_ptr& failure)
{
    LoadStatus status = LoadStatus::UnknownError;
    switch (KindOf(failure)) {
    case Kind::Cancellation:
        return LoadStatus::Cancel;
    case Kind::HttpRequest:
    case Kind::Network:
        status = LoadStatus::ConnectionError;
        break;
    case Kind::FileNotFound:
    case Kind::InvalidArgument:
        status = LoadStatus::InternalError;
        break;
    case Kind::AccessDenied:
        LogNoAccess(failure);
        return LoadStatus::NoAccess;
    case Kind::Other:
        if (IsDiskFull(failure)) {
            return LoadStatus::DiskIsFull;
        }
        break;
    }
    engine::Log::Exception(failure);
    return status;
}

}  // namespace app
