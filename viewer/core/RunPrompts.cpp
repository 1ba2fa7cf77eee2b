#include "viewer/core/RunPrompts.h"

#include "viewer/core/UIServices.h"

namespace {

class TUnattendedPrompts : public IRunPrompts {
public:
    bool EnterValue(const QString& Caption, const QString& Prompt, QString&) override
    {
        AnswerUnattended(Caption, Prompt);
        return false;
    }
};

IRunPrompts* Installed = nullptr;

} // namespace

IRunPrompts& RunPrompts()
{
    static TUnattendedPrompts Unattended;
    if (!Installed || UnattendedMode())
        return Unattended;
    return *Installed;
}

void SetRunPrompts(IRunPrompts* Prompts)
{
    Installed = Prompts;
}
