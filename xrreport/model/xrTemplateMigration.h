#pragma once
// The upper-case expression functions of older templates and what replaces each: the
// report's warnings list their calls, and the report rewrites them before a run.

#include "xrcommon/xrCalculator.h"

#include <QString>

// The 56 obsolete names, matched case-sensitively (trailing comma included).
extern const QString ObsoleteFunctionNames;

enum class TObsoletePrefix {
    None,
    // "1, " + group level + ", ": the aggregates, which now take a pass and a level.
    PassAndLevel,
    // "1, ": the dataset functions, which now take a pass.
    Pass,
};

struct TObsoleteFunction {
    QString Name;
    // Empty when nothing replaces the function (it stays a warning).
    QString Current;
    TObsoletePrefix Prefix = TObsoletePrefix::None;
};

// The replacement of an obsolete name; nullptr for any other name.
const TObsoleteFunction* FindObsoleteFunction(const QString& Name);

// While old calls are listed: function names match case-sensitively, and the old names
// that take no arguments are known to the calculator as such, so that a bare
// PAGENUMBER is found as a call (any other unknown name needs a bracket). Both are
// restored on every exit.
class TObsoleteFunctionListing {
public:
    explicit TObsoleteFunctionListing(TXrCalculator& Calculator);
    ~TObsoleteFunctionListing();
    TObsoleteFunctionListing(const TObsoleteFunctionListing&) = delete;
    TObsoleteFunctionListing& operator=(const TObsoleteFunctionListing&) = delete;

private:
    TXrCalculator& calculator_;
    QString externalFunctions_;
};
