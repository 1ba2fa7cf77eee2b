#pragma once
// The platform's field types, in its order, and how the buffer stores each.

namespace rtl {

// The underlying type is fixed so that a number from outside that names no type (a
// probe's case) is still a value of the enumeration ("Unknown" to the names), not
// undefined behaviour.
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection,
    ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};

// How a column's values are held: whole numbers (Booleans too), floating numbers
// (dates as day numbers too), texts or bytes.
enum class TValueStorage { Integer, Float, Text, Bytes };

TValueStorage StorageOf(TFieldType type);
bool IsDateTimeFieldType(TFieldType type);
bool IsBlobFieldType(TFieldType type);

} // namespace rtl
