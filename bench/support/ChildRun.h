#pragma once
// Runs one side of a comparison in a child process, so that its peak memory is its own.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TChildRun {
    double Seconds = 0;     // wall time of the work
    double CpuSeconds = 0;  // the child's processor time, user and system, from wait4
    double PeakMB = 0;      // the child's peak resident memory
    double FileMB = 0;      // the size of the file the work wrote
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
