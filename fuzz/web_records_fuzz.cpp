// The JSON records of the web protocol: the game's reading of the service's answers, and the
// service's own writing of texts into its answers.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.h"
#include "json_text.h"
#include "online/record_json.h"
#include "platform/services/store_salvage.h"

using dl::RecordJson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;

    dl::Root root;
    if (!RecordJson::Parse(text, root, error)) FUZZ_CHECK(!error.empty());
    dl::AllData all;
    if (!RecordJson::Parse(text, all, error)) FUZZ_CHECK(!error.empty());
    dl::LeaderBoardRoot board;
    if (!RecordJson::Parse(text, board, error)) FUZZ_CHECK(!error.empty());
    RecordJson::Message(text);

    // The item record the game sends back reads back as the same record.
    dl::UserItemData items;
    if (RecordJson::Parse(text, items, error)) {
        dl::UserItemData back;
        FUZZ_CHECK(RecordJson::Parse(RecordJson::Write(items), back, error));
        FUZZ_CHECK(back.destroy1Blocks == items.destroy1Blocks);
        FUZZ_CHECK(back.remove1Columns == items.remove1Columns);
        FUZZ_CHECK(back.remove3Line == items.remove3Line);
        FUZZ_CHECK(back.coin == items.coin);
    }

    // A text the service quotes into an answer is read back by any JSON reader as that text.
    if (dl::StoreSalvage::ValidUtf8(text) == text) {
        std::string quoted;
        dl::JsonText::Quote(quoted, text);
        const nlohmann::json back = nlohmann::json::parse(quoted, nullptr, false);
        FUZZ_CHECK(back.is_string() && back.get<std::string>() == text);
    }
    return 0;
}
