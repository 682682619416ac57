// Coins and gems, with a change event per wallet instance.
#pragma once

#include "engine/util/Event.h"

#include <cstdint>

namespace BackendCore {

class Wallet {
  public:
    std::int32_t softCurrency = 0;
    std::int32_t hardCurrency = 0;

    // Subscribers belong to this instance: copying a wallet copies the amounts only.
    engine::Event<> onWalletUpdated;

    Wallet() = default;
    Wallet(std::int32_t soft, std::int32_t hard) : softCurrency(soft), hardCurrency(hard) {}
    Wallet(const Wallet& other) : softCurrency(other.softCurrency), hardCurrency(other.hardCurrency) {}
    Wallet& operator=(const Wallet& other) {
        softCurrency = other.softCurrency;
        hardCurrency = other.hardCurrency;
        return *this;
    }

    void SetSoftCurrency(std::int32_t soft) {
        softCurrency = soft;
        onWalletUpdated();
    }
    void SetHardCurrency(std::int32_t hard) {
        hardCurrency = hard;
        onWalletUpdated();
    }
    void SetCurrencies(std::int32_t soft, std::int32_t hard) {
        softCurrency = soft;
        hardCurrency = hard;
        onWalletUpdated();
    }

    bool operator==(const Wallet& o) const {
        return softCurrency == o.softCurrency && hardCurrency == o.hardCurrency;
    }
};

} // namespace BackendCore
