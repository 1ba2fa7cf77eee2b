#include "viewer/core/ViewerStartUp.h"

#include "TlyVersion.h"

#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/UIServices.h"

#include <QCoreApplication>
#include <QGuiApplication>

bool DisplayAvailable(const QByteArray& X11Display, const QByteArray& WaylandDisplay)
{
    return !X11Display.isEmpty() || !WaylandDisplay.isEmpty();
}

bool DisplayAvailable()
{
    return DisplayAvailable(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
}

void ChoosePlatformWithoutDisplay()
{
    if (!DisplayAvailable() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void SetIdentityTexts()
{
    QCoreApplication::setOrganizationName(MakerKey);
    QCoreApplication::setApplicationName(ProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TLY_PROGRAM_VERSION));
}

void SetUnattendedModeFromPlatform()
{
    SetUnattendedMode(QGuiApplication::platformName() == QLatin1String("offscreen"));
}

bool RunStartUpSequence(int& Language, const QString& EngineVersion, const QString& IniPath)
{
    try {
        CheckEngineVersionConstant(EngineVersion);
    } catch (const rtl::Exception& e) {
        ShowPromptDlg(e.Message(), pbOK, piError);
        return false;
    }
    Language = LoadStartupSettings(IniPath);
    return true;
}
