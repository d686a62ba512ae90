#pragma once
// One tools/bot process of the soak: started with its arguments, its event lines
// read without blocking, ended by its PID.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class CBotProcess {
public:
    CBotProcess() = default;
    ~CBotProcess();
    CBotProcess(const CBotProcess&) = delete;
    CBotProcess& operator=(const CBotProcess&) = delete;

    bool Start(const std::vector<std::string>& args);
    // Reads what the bot printed since the last call.
    void Poll();
    bool Has(const std::string& line) const;
    // The first line that starts with the prefix, or "".
    std::string Find(const std::string& prefix) const;
    size_t Count(const std::string& line) const;
    // The count of the last "snapshots" line.
    uint64_t Snapshots() const;
    const std::vector<std::string>& GetLines() const { return m_Lines; }
    void Signal(int signal) const;
    // Waits for the process to end; its exit status, or -1 when it was killed.
    int Wait();
    bool IsRunning() const { return m_nPid > 0; }
    pid_t GetPid() const { return m_nPid; }

private:
    pid_t m_nPid = -1;
    int m_nOutput = -1;
    std::string m_Partial;
    std::vector<std::string> m_Lines;
};
