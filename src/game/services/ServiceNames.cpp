// Names of the service enumerations, as the log lines and the analytics file write them.
#include "game/services/AdsService.h"
#include "game/services/AnalyticsService.h"

namespace services {

// Turns the ad and progression enumerations into fixed text. Each overload is a switch without a
// default label, so a compiler can warn about a forgotten enumerator, and one enumerator breaks
// out to the return at the end, which also catches values outside the enumeration. The results are
// string literals: they stay valid for the whole run and must not be freed.
const char* ToString(AdsInitializationError error) {
    switch (error) {
    case AdsInitializationError::InternalError:
        return "INTERNAL_ERROR";
    case AdsInitializationError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case AdsInitializationError::AdBlockerDetected:
        return "AD_BLOCKER_DETECTED";
    case AdsInitializationError::Unknown:
        break;
    }
    return "UNKNOWN";
}

// Some texts, such as INTERNAL_ERROR, are shared with the initialization and show errors, so a log
// line has to say which step failed.
const char* ToString(AdsLoadError error) {
    switch (error) {
    case AdsLoadError::InitializeFailed:
        return "INITIALIZE_FAILED";
    case AdsLoadError::InternalError:
        return "INTERNAL_ERROR";
    case AdsLoadError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case AdsLoadError::NoFill:
        return "NO_FILL";
    case AdsLoadError::Timeout:
        return "TIMEOUT";
    case AdsLoadError::Unknown:
        break;
    }
    return "UNKNOWN";
}

const char* ToString(AdsShowError error) {
    switch (error) {
    case AdsShowError::NotInitialized:
        return "NOT_INITIALIZED";
    case AdsShowError::NotReady:
        return "NOT_READY";
    case AdsShowError::VideoPlayerError:
        return "VIDEO_PLAYER_ERROR";
    case AdsShowError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case AdsShowError::NoConnection:
        return "NO_CONNECTION";
    case AdsShowError::AlreadyShowing:
        return "ALREADY_SHOWING";
    case AdsShowError::InternalError:
        return "INTERNAL_ERROR";
    case AdsShowError::Timeout:
        return "TIMEOUT";
    case AdsShowError::Unknown:
        break;
    }
    return "UNKNOWN";
}

// Names how a show ended once it was on screen; a show that failed is reported with an
// AdsShowError instead.
const char* ToString(AdsShowCompletionState state) {
    switch (state) {
    case AdsShowCompletionState::Skipped:
        return "SKIPPED";
    case AdsShowCompletionState::Completed:
        return "COMPLETED";
    case AdsShowCompletionState::Unknown:
        break;
    }
    return "UNKNOWN";
}

// Spelled in mixed case, unlike the ad names, and with no UNKNOWN: a value outside the enumeration
// reads as "Start". Changing a spelling changes what is written wherever these names are used.
const char* ToString(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    case ProgressionStatus::Start:
        break;
    }
    return "Start";
}

} // namespace services
