/*
 * Checks a reported battle against what the player's next level can give and returns the first
 * breach as a sentence, or an empty string. The limits form a chain: waves bound kills, the
 * reported kills bound coins, and the reported coins bound the hero's bonus. Each number is
 * therefore checked before it serves as the base of the next limit.
 */
#include "server/SessionLimits.h"

namespace server {

std::string SessionLimits::Check(const BackendCore::SessionResult& s, const BackendCore::User& user,
                                 const BackendCore::GameDataScriptable& config) const {
    const int levelIndex = user.lastUnlockedLevel;
    const float waves = config.proceduralLevelConfig.levelDurationCurve.Evaluate(static_cast<float>(levelIndex));
    // NaN fails both comparisons and becomes 0, as do huge values, so the cast stays defined; 7.9
    // gives 7 waves, 21 kills.
    const long long waveCount = waves > 0.0f && waves < 1e6f ? static_cast<long long>(waves) : 0;
    const long long maxKills = waveCount * UnitsPerWave;
    // The zero test must precede the modulo. With a rate of 5, index 4 is a boss level.
    const bool bossLevel =
        levelIndex >= 1 && config.changeThemeRate != 0 && (levelIndex + 1) % config.changeThemeRate == 0;
    const std::string level = "level " + std::to_string(levelIndex + 1);
    if (s.killedEnemies > maxKills)
        return std::to_string(s.killedEnemies) + " kills, " + level + " has at most " + std::to_string(maxKills);
    const long long maxCoins = static_cast<long long>(s.killedEnemies) * coinsPerKill + (bossLevel ? coinsPerBoss : 0);
    if (s.coins > maxCoins)
        return std::to_string(s.coins) + " coins for " + std::to_string(s.killedEnemies) + " kills, " + level +
               " gives at most " + std::to_string(maxCoins);
    if (s.gems > gemsPerBattle) return std::to_string(s.gems) + " gems, a battle gives at most " + std::to_string(gemsPerBattle);
    const BackendCore::HeroData* hero = nullptr;
    for (const auto& h : config.heroes)
        if (h.id == user.inventory.currentHeroId) hero = &h;
    const int bonus = hero ? hero->GetSkillValue(BackendCore::HeroSkillType::ExtraCoinBonus) : 0;
    // The added 1 absorbs rounding: 25 coins at 10 percent allow 2 + 1.
    const long long maxBonus = static_cast<long long>(s.coins) * (bonus > 0 ? bonus : 0) / 100 + 1;
    if (s.coinBonus > maxBonus)
        return "coin bonus " + std::to_string(s.coinBonus) + ", the hero allows at most " + std::to_string(maxBonus);
    return {};
}

} // namespace server
