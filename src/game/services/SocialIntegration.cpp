/*
 * Initialises the social sign-in service when the component wakes, or just reports the app's
 * activation if the service is already up. Otherwise Init's completion callback leads to
 * InitCallback, which checks readiness again before reporting.
 */
#include "game/services/SocialIntegration.h"

#include "engine/io/Log.h"
#include "game/services/PlatformServices.h"

using services::PlatformServices;

void SocialIntegration::Awake() {
    services::ISocialService* social = PlatformServices::Social();
    if (!social) return;
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // The callbacks hold a Ref and test it, so one that arrives after the component is gone does
    // nothing.
    engine::Ref<SocialIntegration> self = this;
    social->Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool shown) {
            if (self) self->OnHideUnity(shown);
        });
}

void SocialIntegration::InitCallback() {
    services::ISocialService* social = PlatformServices::Social();
    // Completion does not mean success: DesktopSignIn calls this from inside Init while
    // IsInitialized is still false.
    if (social && social->IsInitialized()) {
        social->ActivateApp();
    } else {
        // Desktop has no sign-in service: the game carries on without one.
        engine::Log::Warning("Failed to Initialize the social sign-in SDK (not available)");
    }
}
