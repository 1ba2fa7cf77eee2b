#pragma once
// The questions a report run asks a person. The program with windows installs its
// dialogs here; without them, or while unattended, every question is answered Cancel,
// its "<caption>: <what is asked>" line goes to standard error and it is counted.

#include <QString>

class IRunPrompts {
public:
    virtual ~IRunPrompts() = default;
    // One value: Caption and Prompt shown, Value edited; false for Cancel.
    virtual bool EnterValue(const QString& Caption, const QString& Prompt, QString& Value) = 0;
};

// The installed prompts, or the unattended answers when none is installed or the
// program runs unattended. The caller keeps ownership of what it installs.
IRunPrompts& RunPrompts();
void SetRunPrompts(IRunPrompts* Prompts);
