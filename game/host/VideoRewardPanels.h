#pragma once
// Which wallet screen asked for a rewarded video. The money panel, the gold panel and the garage
// register here under their class names while they are open (from their awake/onDestroy, next to
// their `instance`), so the host bridge can credit the reward to the screen that started the
// video without depending on the front end.
#include <string>

class VideoRewardPanel {
public:
    virtual ~VideoRewardPanel() = default;
    // The reward has been credited: the panel's buttons stay off until the confirmation closes.
    virtual void disableControl() = 0;
};

class VideoRewardPanels {
public:
    static inline const std::string MONEY = "UIMoney";
    static inline const std::string GOLD = "UIGold";
    static inline const std::string GARAGE = "UISelectMoto";

    static void open(const std::string& panelName, VideoRewardPanel* panel);
    // Only clears the entry when it still belongs to `panel`.
    static void close(const std::string& panelName, VideoRewardPanel* panel);
    static VideoRewardPanel* find(const std::string& panelName);
    static void clear();
};
