#pragma once
// A file mapped into memory, read-only, to be read where it lies in the page cache: no buffer to
// clear and fill, and its pages are mapped at once instead of a fault each.
//
// Only for files this game writes aside and renames into place (its caches): a file cut short
// while it is mapped would fault on the pages past its new end.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dl {

class MappedFile {
public:
    // Empty (data() null) when the file cannot be opened or mapped, or is empty.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace dl
