#pragma once
// Database kinds and engines given to database probes as their code texts
// ("FIREBIRD", "FireDAC") or as ordinals.

#include "tools/xrprobe/Probe.h"
#include "xrcommon/xrTypes.h"

namespace probe {

inline bool isIntegerText(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

inline TDBDrv kindArg(const Args& args, int i)
{
    return isIntegerText(args.text(i)) ? static_cast<TDBDrv>(args.integer(i)) : StrToDBDrv(args.text(i));
}

inline TDbEngine engineArg(const Args& args, int i)
{
    return isIntegerText(args.text(i)) ? static_cast<TDbEngine>(args.integer(i)) : StrToDbEngine(args.text(i));
}

} // namespace probe
