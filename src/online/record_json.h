#pragma once
// Reads the service's answers into the session records and writes the item record back.

#include <string>

#include "online/all_data.h"
#include "online/leader_board_root.h"
#include "online/root.h"
#include "online/user_item_data.h"

namespace dl {

// A member that is missing or null keeps its default (0, empty text, an empty record or list).
// A body that is not a JSON object, or a member of the wrong type (a text where a number
// belongs, a number beyond the int range), fails the whole parse: `error` then says what was
// wrong and `out` is left untouched, so the caller keeps what it had.
class RecordJson {
public:
    static bool Parse(const std::string& text, Root& out, std::string& error);
    static bool Parse(const std::string& text, AllData& out, std::string& error);
    static bool Parse(const std::string& text, UserItemData& out, std::string& error);
    static bool Parse(const std::string& text, LeaderBoardRoot& out, std::string& error);

    // One compact object, keys in field order, no white space.
    static std::string Write(const UserItemData& items);

    // The "message" of a text answer ({"message": "..."}), or empty.
    static std::string Message(const std::string& text);
};

}  // namespace dl
