#pragma once
// The help the windows ask for: a topic ("topic|anchor") shown from the language's
// help file or from the online documentation, as the program's help installs it; and
// the choice between the two, which the preferences change.

#include <QString>
#include <functional>

using THelpTopicHandler = std::function<void(const QString& Topic)>;
// The routine that shows a topic; without one a topic shows nothing.
void SetHelpTopicHandler(THelpTopicHandler Handler);
void ShowHelpTopic(const QString& Topic);

// Help comes from the online documentation instead of the local help file.
bool OnlineHelpFlag();
void SetOnlineHelpFlag(bool Value);

// The help file of the interface language (LanguageModules' HelpFileForLanguage).
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString& Path);
