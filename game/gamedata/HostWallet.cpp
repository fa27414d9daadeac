/*
 * Forwards each wallet call to one process-wide set of callbacks, where an empty callback gets its
 * fallback answer independently of the others, so a partly filled set works.
 */
#include "game/gamedata/HostWallet.h"

namespace {
HostWallet::Calls& calls() {
    static HostWallet::Calls c;
    return c;
}
} // namespace

void HostWallet::install(Calls c) { calls() = std::move(c); }
void HostWallet::uninstall() { calls() = {}; }

int HostWallet::readMoney() { return calls().readMoney ? calls().readMoney() : -1; }
bool HostWallet::saveMoney(int count) { return calls().saveMoney ? calls().saveMoney(count) : false; }
int HostWallet::readCoins() { return calls().readCoins ? calls().readCoins() : -1; }
bool HostWallet::saveCoins(int coins) { return calls().saveCoins ? calls().saveCoins(coins) : false; }
