#pragma once
// The host application's wallet, as GameData sees it. When the host holds money and gold it is
// the authority and the local "money"/"gold" keys are never written. The host bridge installs the
// real calls when it binds; until then (and without a host) reads answer -1 ("not held") and saves
// answer false ("store it yourself").
#include <functional>

class HostWallet {
public:
    struct Calls {
        std::function<int()> readMoney;
        std::function<bool(int)> saveMoney;
        std::function<int()> readCoins;
        std::function<bool(int)> saveCoins;
    };
    static void install(Calls calls);
    static void uninstall();

    static int readMoney();
    static bool saveMoney(int count);
    static int readCoins();
    static bool saveCoins(int coins);
};
