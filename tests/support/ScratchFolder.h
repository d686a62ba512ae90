#pragma once
// A fresh folder under /tmp for the files a test writes, removed with everything in it
// when the test is done.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <ftw.h>
#include <unistd.h>

class CScratchFolder {
public:
    CScratchFolder()
    {
        char pattern[] = "/tmp/murkhaven-scratch-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made ? made : "/tmp";
    }
    ~CScratchFolder()
    {
        nftw(m_Path.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
             FTW_DEPTH | FTW_PHYS);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    // The file's path.
    std::string Write(const std::string& name, const std::string& data) const
    {
        const std::string path = m_Path + "/" + name;
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& data) const
    {
        return Write(name, std::string(data.begin(), data.end()));
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};
