#pragma once
// Runs the tilvane executable with arguments, as a user or a script would, and keeps what it
// printed (standard output and error together) and its exit code.
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct TilvaneRun {
    int code = -1;  // the exit code; -1 when it could not start or did not exit normally
    std::string output;
};

// `env`: NAME=VALUE settings put before the command, e.g. "TILVANE_RESOURCES=/x"; `exe`: a
// copy of the executable elsewhere.
inline TilvaneRun runTilvane(const std::string& args, const std::string& env = "", const std::string& exe = TILVANE_EXE) {
    TilvaneRun r;
    const std::string cmd = (env.empty() ? "" : "env " + env + " ") + exe + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
