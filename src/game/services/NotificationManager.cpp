/*
 * Fills the local-notification schedule from the player's lives and loot boxes when the game goes
 * away, and empties it when the game returns. Awake readies the service, clears what an earlier
 * run left and subscribes to the engine's pause and quit events, which drive the rest. Update
 * passes the server clock on so the service can deliver what is due. The service is looked up at
 * each use, and without one those steps do nothing.
 */
#include "game/services/NotificationManager.h"

#include "engine/core/Engine.h"
#include "game/backend/GameData.h"
#include "game/backend/LivesData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/services/PlatformServices.h"

#include <cmath>

using BackendCore::ServerTimeSimulator;
using BackendCore::Ticks;
using services::PlatformServices;

// The id must be the CHANNEL_ID that CreateNotification sends with, since that string is the only
// tie between a notification and its channel.
services::NotificationChannel NotificationManager::Channel() {
    services::NotificationChannel c;
    c.id = CHANNEL_ID;
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = services::Importance::High;
    c.canBypassDnd = false;
    c.canShowBadge = true;
    c.enableLights = true;
    c.enableVibration = true;
    c.lockScreenVisibility = services::LockScreenVisibility::Private;
    return c;
}

void NotificationManager::Awake() {
    // Must precede the clearing: the desktop service can only close notifications left on display
    // once it has loaded them.
    Initialize();
    // A start is a return too: what a closed game left scheduled must not fire while it is played.
    ClearAllNotifications();
    engine::Engine& engine = engine::Engine::Current();
    _paused = engine.applicationPaused.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    _quitting = engine.applicationQuitting.Subscribe([this] { OnApplicationQuit(); });
}

// Both callbacks capture this, so the subscriptions must not outlive the component.
void NotificationManager::OnDestroy() {
    _paused.Reset();
    _quitting.Reset();
}

void NotificationManager::Update() {
    // This has to be the clock CreateNotification computes fire times from, or entries would fall
    // due early or late.
    if (services::ILocalNotificationService* n = PlatformServices::Notifications())
        n->Update(ServerTimeSimulator::ServerTime());
}

void NotificationManager::Initialize() {
    services::ILocalNotificationService* n = PlatformServices::Notifications();
    if (!n) return;
    n->Initialize();
    if (!n->HasUserAuthorizedPermission(PERMISSION)) n->RequestUserPermission(PERMISSION);
    n->RegisterNotificationChannel(Channel());
}

void NotificationManager::SetNotifications() {
    const BackendCore::User* user = BackendCore::GameData::User();
    if (!user) return;
    const Ticks now = ServerTimeSimulator::ServerTime();
    const BackendCore::LivesData& lives = user->userLives;
    // Only a player with no lives left gets the message, and it is timed for a full set rather
    // than the first life.
    if (lives.current <= 0) {
        // The first life takes what is left of its timer and the other max - 1 take a full refill
        // each. With 5 lives, 1800 seconds per refill and 600 left, that is 600 + 4 * 1800 = 7800
        // seconds.
        const double toNext = BackendCore::ticks::ToSeconds(lives.GetTimeToNextEnergyRefill(now));
        const double rest =
            static_cast<double>(BackendCore::LivesData::RefillSeconds()) * static_cast<double>(lives.max - 1);
        CreateNotification(toNext + rest, "Your lives are restored", "Come and play!");
    }
    for (const BackendCore::LootBox& box : user->inventory.lootBoxes) {
        // Every running chest timer gets its own notification, so several chests can announce
        // themselves separately.
        if (!box.currentTimer.IsRunning()) continue;
        const double left = BackendCore::ticks::ToSeconds(box.currentTimer.TimeLeft(now));
        if (left > MIN_LOOT_BOX_SECONDS)
            CreateNotification(left, "Treasure chest ready to open", "Come and get your reward!");
    }
}

void NotificationManager::CreateNotification(double timeSpanSeconds, const std::string& title,
                                             const std::string& body) {
    services::ILocalNotificationService* n = PlatformServices::Notifications();
    if (!n) return;
    services::Notification notification;
    notification.title = title;
    notification.text = body;
    // To the millisecond.
    const double ms = std::round(timeSpanSeconds * 1000.0);
    notification.fireTime = BackendCore::ticks::Add(ServerTimeSimulator::ServerTime(),
                                                    BackendCore::ticks::FromSeconds(ms / 1000.0));
    n->SendNotification(notification, CHANNEL_ID);
}

void NotificationManager::ClearAllNotifications() {
    services::ILocalNotificationService* n = PlatformServices::Notifications();
    if (!n) return;
    n->CancelAllNotifications();
    n->CancelAllScheduledNotifications();
    n->CancelAllDisplayedNotifications();
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (paused)
        SetNotifications();
    else
        ClearAllNotifications();
}

void NotificationManager::OnApplicationQuit() {
    // A pause may already have filled the schedule; clearing first keeps each notification from
    // being queued twice.
    ClearAllNotifications();
    SetNotifications();
}
