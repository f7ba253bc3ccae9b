// The advance mode's saved record: whatever text sits under "Data", the record read from it
// saves as a text that reads back whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "advance_mode/data_save_module.h"
#include "fuzz_check.h"

using dl::DataSaveModule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> unreadable;
    const std::optional<DataSaveModule> record = DataSaveModule::FromJson(text, &unreadable);
    if (!record) return 0;
    const std::string saved = record->ToJson();
    std::vector<std::string> unreadableAfter;
    const std::optional<DataSaveModule> back = DataSaveModule::FromJson(saved, &unreadableAfter);
    FUZZ_CHECK(back);
    FUZZ_CHECK(unreadableAfter.empty());
    FUZZ_CHECK(back->ToJson() == saved);
    FUZZ_CHECK(back->score == record->score && back->bestScore == record->bestScore);
    FUZZ_CHECK(back->winCount == record->winCount && back->levelMax == record->levelMax);
    return 0;
}
