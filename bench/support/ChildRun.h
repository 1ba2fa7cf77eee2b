#pragma once
// Runs one side of a comparison in a child process, so that its peak memory is its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace benchmark {
class State;
}

struct TChildRun {
    double Seconds = 0;     // wall time of the work
    double CpuSeconds = 0;  // the child's processor time, user and system, from wait4
    double UserSeconds = 0, SystemSeconds = 0;  // the two apart
    double PeakMB = 0;      // the child's peak resident memory
    double FileMB = 0;      // the size of the file the work wrote
    // From exec until the watched argument left the command line (main took it out);
    // negative when none was watched or it never showed.
    double ExecToMainSeconds = -1;
};

// The smallest, middle and largest of some values (the middle two's mean for an even
// count); all 0 for none.
struct TSpread {
    double Min = 0, Median = 0, Max = 0;
};
TSpread SpreadOf(std::vector<double> Values);

// Work writes the file it is given (named FileName in a private folder). False when the
// child fails; an exception's message goes to standard error.
bool RunInChild(const std::function<void(const QString& File)>& Work, const QString& FileName, TChildRun& Result);

// Runs Program with Arguments as a child process, with the given variables added to the
// environment; Result gets its wall time and peak memory, FileMB the size of OutputFile
// when one is named. False when it cannot start or ends with another status than 0.
bool RunProgramInChild(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                       const QString& OutputFile, TChildRun& Result);

// The seconds Marker showed on Process's command line (/proc/PID/cmdline, read as
// fast as it can be): from exec, when the new program's arguments show, until the
// program took it out of its argument memory, the first thing its main does. Negative
// when it never showed (the process was gone first) or did not go within Timeout.
double ArgumentShownSeconds(pid_t Process, const QByteArray& Marker, double TimeoutSeconds);

// RunProgramInChild that also watches Marker, one of the arguments, leave the command
// line (ExecToMainSeconds); a program that clears its arguments in main shows there
// the time the system took to load it.
bool RunProgramWatchingArgument(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                                const QString& OutputFile, const QByteArray& Marker, TChildRun& Result);

// The runs of a comparison: pairs taken in turn, ours first in even rounds and theirs
// first in odd ones, so that a change in the machine's load falls on both sides.
struct TPairRuns {
    std::vector<TChildRun> Ours, Theirs;
};

// Rounds pairs; a side without a function is not run. False when a run fails.
bool RunPairs(int Rounds, const std::function<bool(TChildRun&)>& Ours, const std::function<bool(TChildRun&)>& Theirs,
              TPairRuns& Runs);

// Counters of the pairs: each side's median processor time, user and system time apart,
// wall time and its largest peak (<name>_cpu_s, <name>_user_s, <name>_sys_s,
// <name>_wall_s, <name>_peak_MB; <name>_exec_to_main_ms when watched), and the smallest, median and
// largest ratio of our processor time to theirs (ratio_min, ratio_median, ratio_max;
// below 1 ours is faster). Theirs is left out when it did not run.
void SetPairCounters(benchmark::State& State, const TPairRuns& Runs, const std::string& OursName,
                     const std::string& TheirsName);
