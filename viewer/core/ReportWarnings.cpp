/*
 * Turns a warning's type number into its translated line, filling in the component, property or
 * problem name where the text has a place for one.
 */
#include "viewer/core/ReportWarnings.h"

#include "viewer/core/LanguageModules.h"

QString ReportWarningLine(int WarningType, const QString& ComponentName, const QString& PropertyName,
                          const QString& ProblemName)
{
    switch (WarningType) {
    case 0:
        return ViewerText(40701).replace(QStringLiteral("%s"), ComponentName);
    case 1:
        return ViewerText(40702);
    case 2:
        return ViewerText(40703);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        // The texts follow the types in step: type 12 gives text 40713.
        return ViewerText(40711 + WarningType - 10).replace(QStringLiteral("%s"), ComponentName);
    case 16:
    case 17: {
        QString Place = ComponentName;
        // With component "Memo1" and property "Text" the line begins "Memo1.Text: "; with both
        // names empty the text stands alone.
        if (!PropertyName.isEmpty())
            Place = Place.isEmpty() ? PropertyName : Place + QLatin1Char('.') + PropertyName;
        const QString Text = ViewerText(40717 + WarningType - 16).replace(QStringLiteral("%s"), ProblemName);
        return Place.isEmpty() ? Text : Place + QStringLiteral(": ") + Text;
    }
    default:
        return QString();
    }
}
