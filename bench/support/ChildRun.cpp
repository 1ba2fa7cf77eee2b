#include "bench/support/ChildRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool RunInChild(const std::function<void(const QString& File)>& Work, const QString& FileName, TChildRun& Result)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(FileName);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        const auto start = std::chrono::steady_clock::now();
        try {
            Work(file);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        [[maybe_unused]] const ssize_t n = write(pipeFds[1], &elapsed, sizeof elapsed);
        _exit(0);
    }
    close(pipeFds[1]);
    const bool read = ::read(pipeFds[0], &Result.Seconds, sizeof Result.Seconds) == sizeof Result.Seconds;
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    Result.PeakMB = usage.ru_maxrss / 1024.0;
    Result.FileMB = QFileInfo(file).size() / 1048576.0;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
