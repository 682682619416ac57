// The social sign-in service as the game sees it.
#pragma once

#include <functional>

namespace services {

class ISocialService {
  public:
    virtual ~ISocialService() = default;
    virtual bool IsInitialized() const = 0;
    // initComplete runs once the service has tried; hideGame when the service covers the game.
    virtual void Init(std::function<void()> initComplete, std::function<void(bool isGameShown)> hideGame) = 0;
    virtual void ActivateApp() = 0;
};

// Desktop and headless: no sign-in service; the game carries on without one.
class DesktopSignIn final : public ISocialService {
  public:
    bool IsInitialized() const override { return false; }
    void Init(std::function<void()> initComplete, std::function<void(bool)>) override {
        if (initComplete) initComplete();
    }
    void ActivateApp() override {}
};

} // namespace services
