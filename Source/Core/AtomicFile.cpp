/*
 * Fills a sibling .tmp file, syncs it and renames it over the target; a failure at any step
 * removes the .tmp file.
 */
#include "AtomicFile.h"

#include <cstdio>
#include <unistd.h>

namespace PYX {

bool WriteFileAtomically(const std::string& path, const std::string& data)
{
    const std::string temp = path + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fflush only hands the bytes to the kernel; fsync pushes them to disk before the rename.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!(written && flushed && closed) || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace PYX
