#pragma once
// The lines that a report can walk instead of a database: a text file's lines, or
// a list its host fills. One field, "ListItem".

#include <QString>

namespace rtl {
class TStringList;
}

// Sorts the lines by a sort order that must name ListItem: ascending by the string
// list's sort (case ignored, the locale's order), or last to first when " DESC" or
// " DESCENDING" ends the order. False, the lines unchanged, for any other field.
bool SortDataList(rtl::TStringList& Lines, const QString& SortOrder);
