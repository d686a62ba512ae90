/*
 * Runs a child program with its standard output on a pipe and turns that output into lines. Start
 * spawns it, Poll moves whatever has arrived into m_Lines, and the queries search only what Poll
 * has gathered. A positive m_nPid means a child not yet waited for.
 */
#include "BotProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CBotProcess::~CBotProcess()
{
    if (m_nPid > 0) {
        // Killed first, so that Wait cannot block on a bot still running.
        kill(m_nPid, SIGKILL);
        Wait();
    }
    if (m_nOutput >= 0)
        close(m_nOutput);
}

bool CBotProcess::Start(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // argv[0] is also the path to run, so args must begin with it.
    const int result = posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (result != 0) {
        // Keeps a failed start from looking like a child to signal or wait for.
        m_nPid = -1;
        close(pipeFds[0]);
        return false;
    }
    m_nOutput = pipeFds[0];
    // Lets Poll return at once when the pipe is empty.
    fcntl(m_nOutput, F_SETFL, fcntl(m_nOutput, F_GETFL) | O_NONBLOCK);
    return true;
}

void CBotProcess::Poll()
{
    if (m_nOutput < 0)
        return;
    char buffer[512];
    ssize_t count;
    while ((count = read(m_nOutput, buffer, sizeof buffer)) > 0) {
        m_Partial.append(buffer, static_cast<size_t>(count));
        size_t end;
        // An unfinished line stays in m_Partial: "welc" waits until "ome 1\n" completes it.
        while ((end = m_Partial.find('\n')) != std::string::npos) {
            m_Lines.push_back(m_Partial.substr(0, end));
            m_Partial.erase(0, end + 1);
        }
    }
}

bool CBotProcess::Has(const std::string& line) const
{
    for (const std::string& seen : m_Lines) {
        if (seen == line)
            return true;
    }
    return false;
}

std::string CBotProcess::Find(const std::string& prefix) const
{
    for (const std::string& seen : m_Lines) {
        if (seen.compare(0, prefix.size(), prefix) == 0)
            return seen;
    }
    return std::string();
}

size_t CBotProcess::Count(const std::string& line) const
{
    size_t count = 0;
    for (const std::string& seen : m_Lines)
        count += seen == line ? 1 : 0;
    return count;
}

uint64_t CBotProcess::Snapshots() const
{
    // Searched from the newest line back; "snapshots 42" gives 42.
    for (auto it = m_Lines.rbegin(); it != m_Lines.rend(); ++it) {
        if (it->compare(0, 10, "snapshots ") == 0)
            return std::strtoull(it->c_str() + 10, nullptr, 10);
    }
    return 0;
}

void CBotProcess::Signal(int signal) const
{
    // kill with -1 would signal every process it may reach.
    if (m_nPid > 0)
        kill(m_nPid, signal);
}

int CBotProcess::Wait()
{
    if (m_nPid <= 0)
        return -1;
    int status = 0;
    waitpid(m_nPid, &status, 0);
    m_nPid = -1;
    // Collects the last lines left in the pipe after the exit.
    Poll();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
