#pragma once
// Holds the player's session: whether someone is logged in, the token, the parsed user, item and
// leaderboard records, the session events, and the one way every request reaches the service.

#include <cstdint>
#include <string>

#include "online/leader_board_root.h"
#include "online/root.h"
#include "online/service_address.h"
#include "online/service_call.h"
#include "online/user_item_data.h"
#include "platform/core/behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "platform/services/http_client.h"

namespace dl {

class GameLink;
class LoadingOverlay;

class Manager : public Behaviour, public SingleInstance<Manager> {
public:
    // What a form says when a request got no answer at all.
    static constexpr const char* kUnreachableText =
        "The game's service cannot be reached. Check your connection and try again.";

    // Session values that outlive any one screen.
    static inline ClassWide<std::string> serverURL{ServiceAddress::BuiltIn()};
    static inline ClassWide<int> GameID{3};
    static inline ClassWide<bool> isLogedIn{false};
    static inline ClassWide<std::string> userToken;  // never written to the log
    static inline ClassWide<std::string> userName;
    static inline ClassWide<int> installReward{0};
    static inline ClassWide<int> dailyReward{0};

    // Session events.
    static inline ClassWideEvent<> ActionOnLoginDone;
    static inline ClassWideEvent<> ActionOnRegisterSuccesd;
    static inline ClassWideEvent<> ActionOnActiveDone;
    static inline ClassWideEvent<> ActionOnLogOut;
    static inline ClassWideEvent<> ActionOnAllDataLoaded;
    // The item download after a login failed: the coins at the service are not known.
    static inline ClassWideEvent<> ActionOnAllDataFailed;
    static inline ClassWideEvent<> ActionOnReciverRegisterReward;
    static inline ClassWideEvent<> ActionOnReciverDailyReward;
    static inline ClassWideEvent<> ActionOnGetLeaderboardSuccess;
    // A leaderboard query failed (no answer, an error status or an unreadable list); whoever
    // waits for it with the overlay up takes it down.
    static inline ClassWideEvent<> ActionOnGetLeaderboardFail;

    Root sesionData;       // the parsed login answer
    UserItemData allData;  // coins and power-up stock kept by the service
    // allData came down for this session. Until it has, the coins shown are not the player's,
    // and an upload would overwrite theirs at the service.
    bool itemsLoaded = false;
    bool itemsFailed = false;   // and the download after the login failed
    LeaderBoardRoot boardRoot;  // the last leaderboard answer

    // Wired by app/: the game's statistics and the overlay the account screens report through.
    GameLink* game = nullptr;
    LoadingOverlay* loading = nullptr;

    // The raw text of the last answer of each kind. Assigning parses it into its record; an
    // answer that does not read as its record is refused (false, one log line) and the records
    // and the session stay as they were.
    const std::string& userData() const { return userData_; }
    bool userData(const std::string& text);
    const std::string& itemData() const { return itemData_; }
    bool itemData(const std::string& text);
    const std::string& leaderboarData() const { return leaderboarData_; }
    bool leaderboarData(const std::string& text);

    static void OnLogOut();
    // The main menu's log-out: nobody is logged in, the name and the token are forgotten, and
    // ActionOnLogOut is raised.
    static void LogOut();

    // Requests: serverURL + path. With bearer the header "authorization" carries
    // "Bearer " + userToken.
    static ServiceCall Get(const std::string& path, bool bearer);
    static ServiceCall Post(const std::string& path, const HttpFormFields& fields, bool bearer);
    // A request fails when its transport failed or its status is 400 or more.
    static bool Failed(const HttpResponse& response);
    // Why a failed request failed, for the log and the player: the transport's error, else
    // the service's message, else the status.
    static std::string FailureText(const HttpResponse& response);

    // The overlay wired into the instance, or one that does nothing.
    static LoadingOverlay& Overlay();
    // The day as the service names it, "yyyy-MM-dd", from the device's local date now.
    static std::string Today();

private:
    std::string userData_;
    std::string itemData_;
    std::string leaderboarData_;
};

}  // namespace dl
