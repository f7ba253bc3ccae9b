// The fields of a URL-encoded form, and the rules each field of an account request must pass.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "field_rules.h"
#include "fuzz_check.h"
#include "url_form.h"

using dl::FieldRules;
using dl::UrlForm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Percent-decoding can only keep or shorten a text: "%41" is three bytes and becomes the one
    // byte "A". Both settings of the flag must stay within that bound.
    FUZZ_CHECK(UrlForm::Decode(text, false).size() <= text.size());
    FUZZ_CHECK(UrlForm::Decode(text, true).size() <= text.size());

    std::map<std::string, std::string> fields;
    UrlForm::ParseInto(text, fields);
    for (const auto& [name, value] : fields) {
        FUZZ_CHECK(!name.empty());
        // Name and value are cut from separate parts of the text, so even together they cannot
        // outgrow it.
        FUZZ_CHECK(name.size() + value.size() <= text.size());
        const std::string lower = FieldRules::Lower(value);
        FUZZ_CHECK(lower.size() == value.size());
        FieldRules::IsBlank(value);
        // No problem returned means the name is accepted, so these bounds are checked for accepted
        // names alone.
        if (!FieldRules::UsernameProblem(value)) {
            FUZZ_CHECK(value.size() >= FieldRules::kMinUsername);
            FUZZ_CHECK(value.size() <= FieldRules::kMaxUsername);
            FUZZ_CHECK(!FieldRules::HoldsAnswerWord(value));
        }
        if (FieldRules::IsEmail(value)) {
            FUZZ_CHECK(value.size() <= FieldRules::kMaxEmail);
            FUZZ_CHECK(value.find('@') != std::string::npos);
        }
        if (const auto count = FieldRules::ParseCount(value, FieldRules::kMaxScore)) {
            FUZZ_CHECK(*count >= 0 && *count <= FieldRules::kMaxScore);
            // std::stoll throws on text it cannot read or hold, so a count accepted wrongly ends
            // the run here too.
            FUZZ_CHECK(std::stoll(value) == *count);
        }
        if (FieldRules::IsDate(value)) FUZZ_CHECK(value.size() == 10);
        if (FieldRules::IsCode(value)) FUZZ_CHECK(value.size() == 6);
    }
    return 0;
}
