#pragma once
// This process's resident size from the kernel, and its peak mark: reset it before a
// run, read it after, and the difference to the size before is the run's own peak.

#include <fstream>
#include <string>

// A "kB" field of /proc/self/status ("VmRSS", "VmHWM"); 0 when missing.
inline long long StatusKb(const char* Key)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    const std::string Prefix = std::string(Key) + ":";
    while (std::getline(Status, Line))
        if (Line.rfind(Prefix, 0) == 0)
            return std::stoll(Line.substr(Prefix.size()));
    return 0;
}

// The peak mark (VmHWM) starts again from the present size.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
