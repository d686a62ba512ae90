/*
 * Opening and reading both start by resolving the path: it is tried as given, and only if that
 * fails is it walked component by component, with a folder listing for each name that is missing.
 * Nothing is cached, so each call sees the folders as they are now.
 */
#include "FileSystem.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace PYX {

namespace {

bool Exists(const std::string& path)
{
    // lstat looks at a link itself, so a dangling symbolic link counts as present and its name is
    // kept.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name without regard to case, or "".
std::string FindCaseless(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        // Keeping the smallest name makes the choice independent of readdir's order: "ARIAL.DDS"
        // wins over "Arial.dds".
        if (strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Empty components are dropped: "/a//b/" gives "a" and "b". ResolvePath puts the leading
        // and trailing slash back.
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string ResolvePath(const char* path)
{
    std::string normal = path ? path : "";
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (normal.empty() || Exists(normal))
        return normal;

    const bool absolute = normal[0] == '/';
    const bool trailingSlash = normal.back() == '/';
    const std::vector<std::string> parts = SplitComponents(normal);
    std::string resolved = absolute ? "/" : "";
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string name = part;
        // Here resolved holds the folders already matched, ending in a slash unless it is empty,
        // so it can serve both as prefix and as the folder to list.
        if (matching && part != "." && part != ".." && !Exists(resolved + part)) {
            name = FindCaseless(resolved, part);
            if (name.empty()) {
                matching = false;
                name = part;
            }
        }
        resolved += name;
        if (i + 1 < parts.size() || trailingSlash)
            resolved += '/';
    }
    return resolved;
}

FILE* OpenFile(const char* path, const char* mode)
{
    return fopen(ResolvePath(path).c_str(), mode);
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& data)
{
    data.clear();
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a partly
    // read file is discarded.
    const bool ok = !ferror(file);
    fclose(file);
    if (!ok)
        data.clear();
    return ok;
}

}  // namespace PYX
