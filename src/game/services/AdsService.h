// The advertising service as the game sees it: initialise, load and show, with listener reports. A
// mobile build plugs a real network in here; desktop and headless runs use OfflineAdNetwork.
#pragma once

#include <string>

namespace services {

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdsLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Timeout
};
enum class AdsShowCompletionState { Skipped, Completed, Unknown };

const char* ToString(AdsInitializationError error);
const char* ToString(AdsLoadError error);
const char* ToString(AdsShowError error);
const char* ToString(AdsShowCompletionState state);

class IAdsInitializationListener {
  public:
    virtual ~IAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class IAdsLoadListener {
  public:
    virtual ~IAdsLoadListener() = default;
    virtual void OnAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdsFailedToLoad(const std::string& placementId, AdsLoadError error,
                                   const std::string& message) = 0;
};

class IAdsShowListener {
  public:
    virtual ~IAdsShowListener() = default;
    virtual void OnAdsShowFailure(const std::string& placementId, AdsShowError error,
                                  const std::string& message) = 0;
    virtual void OnAdsShowStart(const std::string& placementId) = 0;
    virtual void OnAdsShowClick(const std::string& placementId) = 0;
    virtual void OnAdsShowComplete(const std::string& placementId, AdsShowCompletionState state) = 0;
};

// Listeners are components; a service must not report to one that has gone (the components
// call Forget from OnDestroy).
class IAdsService {
  public:
    virtual ~IAdsService() = default;
    virtual void Initialize(const std::string& gameId, bool testMode,
                            IAdsInitializationListener* listener) = 0;
    virtual void Load(const std::string& placementId, IAdsLoadListener* listener) = 0;
    virtual void Show(const std::string& placementId, IAdsShowListener* listener) = 0;
    // Drops every report still due to this listener (given as the interface it listened through).
    virtual void Forget(const void* listener) = 0;
};

} // namespace services
