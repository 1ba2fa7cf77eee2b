#pragma once
// Sorting rows of text cells by several columns at once, each column compared in its
// own style (text with or without case, the locale's collation, numbers, amounts with
// thousand separators, date-times, booleans). The report model sorts file listings
// with it.
//
// The order is the one that repeated passes over neighbouring rows give (a row moves
// after its neighbour only when the first deciding column says so, so equal rows keep
// their order), built by a stable merge sort that parses every cell once.
//
// A numeric column is a consistent order only when its cells are numbers or empty:
// two texts that are not numbers are equal to each other ("3abc" and "xyz"), while
// against a number each counts with its leading numeric part (3 and 0). Rows holding
// both then have no single right order; the sort still ends, keeps every row and
// keeps its result deterministic, but which of the possible orders it gives is not
// fixed.

#include "xrcommon/xrTypes.h"

// Sorts the rows of Matrix in place by SortItems, the first item deciding first. An
// ascending item puts the lower cell first; any other direction (descending, none) puts
// it last. Styles holds one style per column; a column without a style compares as
// ssAlphabetic, and a cell a row does not have counts as an empty text.
void SortStringMatrix(TStringMatrix& Matrix, const TSortStyles& Styles, const TxrGridSortItems& SortItems);

// 1 when the cell of Row1 in column Col comes after the cell of Row2 in Style, -1 when
// it comes before, 0 when they are equal. The styles ssShortDateEU, ssShortDateUS,
// ssCustom, ssRaw, ssHTML and ssImages have no comparison and give 0.
qint32 CompareMatrixCells(const TStringMatrix& Matrix, qint32 Col, qint32 Row1, qint32 Row2, TSortStyle Style);
